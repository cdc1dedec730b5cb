import { ErrorHandler } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { MatDialog } from '@angular/material/dialog';
import type { ActivatedRouteSnapshot, RouterStateSnapshot } from '@angular/router';
import { of } from 'rxjs';

import { unsavedChangesGuard, type SavablePage } from './unsaved-changes.guard';

describe('leaving a changed page', () => {
  function ask(page: SavablePage, answer: boolean | undefined) {
    const handleError = vi.fn();
    TestBed.configureTestingModule({
      providers: [
        { provide: MatDialog, useValue: { open: () => ({ afterClosed: () => of(answer) }) } },
        { provide: ErrorHandler, useValue: { handleError } },
      ],
    });
    const result = TestBed.runInInjectionContext(() =>
      unsavedChangesGuard(page, {} as ActivatedRouteSnapshot, {} as RouterStateSnapshot, {} as RouterStateSnapshot),
    ) as Promise<boolean>;
    return { result, handleError };
  }

  it.each<[string, boolean, boolean | undefined, Promise<boolean> | undefined, boolean, boolean]>([
    ['an unchanged page leaves at once', false, undefined, undefined, true, false],
    ['"Save changes" saves and leaves', true, true, Promise.resolve(true), true, true],
    ['"Continue without saving" leaves without saving', true, false, undefined, true, false],
    ['closing the question stays', true, undefined, undefined, false, false],
  ])('%s', async (_case, dirty, answer, saved, leaves, saves) => {
    const save = vi.fn(() => saved ?? Promise.resolve(true));
    const { result } = ask({ isDirty: () => dirty, save }, answer);
    expect(await result).toBe(leaves);
    expect(save).toHaveBeenCalledTimes(saves ? 1 : 0);
  });

  it('stays with the edits and reports the failure when the save fails', async () => {
    const failure = new Error('storage is full');
    const { result, handleError } = ask({ isDirty: () => true, save: () => Promise.reject(failure) }, true);
    expect(await result).toBe(false);
    expect(handleError).toHaveBeenCalledWith(failure);
  });
});

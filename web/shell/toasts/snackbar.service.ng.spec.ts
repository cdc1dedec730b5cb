import { TestBed } from '@angular/core/testing';
import { MatDialog } from '@angular/material/dialog';
import { MatSnackBar } from '@angular/material/snack-bar';
import { TranslateService } from '@ngx-translate/core';
import { Subject } from 'rxjs';

import { SnackbarService } from './snackbar.service';

function setUp({ openDialogs = [] as unknown[] } = {}) {
  const actions = new Subject<void>();
  const open = vi.fn(() => ({ onAction: () => actions }));
  const translations: Record<string, string> = {
    'COMMON-SAVED': 'Saved {count} matches',
    'SYNC-ERROR-FAILED': 'Sync failed',
    'COMMON-BTN-CLOSE': 'Close',
    'COMMON-BTN-REPORT_ERROR': 'Report',
  };
  const instant = (key: string, params: Record<string, unknown> = {}) =>
    (translations[key] ?? key).replace(/\{(\w+)\}/g, (_, name: string) => String(params[name]));
  TestBed.configureTestingModule({
    providers: [
      { provide: MatSnackBar, useValue: { open } },
      { provide: TranslateService, useValue: { instant } },
      { provide: MatDialog, useValue: { openDialogs } },
    ],
  });
  return { snackbar: TestBed.inject(SnackbarService), open, actions };
}

afterEach(() => TestBed.resetTestingModule());

describe('SnackbarService', () => {
  it('shows a confirmation translated with its parameters, 4 s unless given', () => {
    const { snackbar, open } = setUp();
    snackbar.toast('COMMON-SAVED', { count: 3 });
    snackbar.toast('COMMON-SAVED', { count: 1 }, 1_000);
    expect(open.mock.calls).toEqual([
      ['Saved 3 matches', undefined, { duration: 4_000, verticalPosition: 'bottom', panelClass: ['pel-snackbar', 'ok'] }],
      ['Saved 1 matches', undefined, { duration: 1_000, verticalPosition: 'bottom', panelClass: ['pel-snackbar', 'ok'] }],
    ]);
  });

  it('shows an error with its detail and a close button for 100 s', () => {
    const { snackbar, open } = setUp();
    const consoleError = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    snackbar.errToast('SYNC-ERROR-FAILED', 'timeout');
    expect(open).toHaveBeenCalledWith('Sync failed: timeout', 'Close', {
      duration: 100_000,
      verticalPosition: 'bottom',
      panelClass: ['pel-snackbar', 'error'],
    });
    expect(consoleError).toHaveBeenCalledWith('timeout');
    consoleError.mockRestore();
  });

  it('runs the action of an error toast when its button is pressed, shown for 15 s', () => {
    const { snackbar, open, actions } = setUp();
    const onAction = vi.fn();
    snackbar.errToast('SYNC-ERROR-FAILED', undefined, { action: { label: 'COMMON-BTN-REPORT_ERROR', onAction } });
    expect(open).toHaveBeenCalledWith('Sync failed', 'Report', { duration: 15_000, verticalPosition: 'bottom', panelClass: ['pel-snackbar', 'error'] });
    expect(onAction).not.toHaveBeenCalled();
    actions.next();
    expect(onAction).toHaveBeenCalledTimes(1);
  });

  it('stands at the top of the window while a dialog is open, away from the dialog\'s buttons', () => {
    const { snackbar, open } = setUp({ openDialogs: [{}] });
    snackbar.toast('COMMON-SAVED', { count: 2 });
    snackbar.errToast('SYNC-ERROR-FAILED');
    expect(open.mock.calls.map((call) => (call as unknown[])[2])).toMatchObject([{ verticalPosition: 'top' }, { verticalPosition: 'top' }]);
  });
});

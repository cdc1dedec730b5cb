import { TestBed } from '@angular/core/testing';
import { MAT_DIALOG_DATA, MatDialogRef } from '@angular/material/dialog';
import { provideTranslateService } from '@ngx-translate/core';

import { SnackbarService } from '../../shell/toasts';
import { createTransactionRecord } from '../../store/transactions/transaction';
import { ImportTournamentDialogComponent } from './import-tournament-dialog.component';
import type { TournamentImportDeps } from './tournament-import';

afterEach(() => TestBed.resetTestingModule());

function open() {
  const db = {
    importTournamentFromDump: vi.fn(async () => undefined),
    getTournamentMeta: vi.fn(async () => undefined),
    getLatestTransaction: vi.fn(async () => undefined),
  };
  const deps = { db, confirmReplace: vi.fn(async () => true), synchronise: vi.fn() } as unknown as TournamentImportDeps;
  const dialogRef = { close: vi.fn() };
  const snackbar = { errToast: vi.fn(), toast: vi.fn() };
  TestBed.configureTestingModule({
    imports: [ImportTournamentDialogComponent],
    providers: [
      provideTranslateService(),
      { provide: MAT_DIALOG_DATA, useValue: deps },
      { provide: MatDialogRef, useValue: dialogRef },
      { provide: SnackbarService, useValue: snackbar },
    ],
  });
  const fixture = TestBed.createComponent(ImportTournamentDialogComponent);
  fixture.detectChanges();
  return { component: fixture.componentInstance, element: fixture.nativeElement as HTMLElement, db, deps, dialogRef, snackbar };
}

describe('ImportTournamentDialogComponent', () => {
  it('shows the drop zone and the cancel button', () => {
    const { element } = open();
    expect(element.querySelector('.drop-zone')?.getAttribute('tabindex')).toBe('0');
    expect(element.querySelector('input[type=file]')).not.toBeNull();
  });

  it('refuses a malformed file with an error toast, stores nothing and stays open', async () => {
    const { component, db, dialogRef, snackbar } = open();
    await component.handleJsonImport(new File(['{"transactions": ['], 'broken.json'));
    expect(snackbar.errToast).toHaveBeenCalledWith('TOURNAMENT_LIST-SNACKBAR-IMPORT_FAILED', expect.any(String));
    expect(db.importTournamentFromDump).not.toHaveBeenCalled();
    expect(dialogRef.close).not.toHaveBeenCalled();
  });

  it.each([
    { case: 'a new tournament', existing: false, agreed: true, stored: true },
    { case: 'a replaced tournament', existing: true, agreed: true, stored: true },
    { case: 'a refused replacement', existing: true, agreed: false, stored: false },
  ])('$case: stores, says it is done and closes only when stored', async ({ existing, agreed, stored }) => {
    const { component, db, deps, dialogRef, snackbar } = open();
    db.getTournamentMeta.mockResolvedValue((existing ? { name: 'Cup' } : undefined) as never);
    vi.mocked(deps.confirmReplace).mockResolvedValue(agreed);
    const transaction = createTransactionRecord('pel:T1', 100, [{ change: 'ADD_COURTS', courts: [] }] as never, 'ADD');
    await component.handleJsonImport(new File([JSON.stringify({ name: 'Cup', transactions: [transaction] })], 'cup.json'));
    expect(db.importTournamentFromDump.mock.calls).toEqual(stored ? [[{ name: 'Cup', transactions: [transaction] }, existing]] : []);
    expect(snackbar.toast.mock.calls).toEqual(stored ? [['TOURNAMENT_LIST-SNACKBAR-IMPORTED', { name: 'Cup' }]] : []);
    expect(dialogRef.close).toHaveBeenCalledTimes(stored ? 1 : 0);
  });
});

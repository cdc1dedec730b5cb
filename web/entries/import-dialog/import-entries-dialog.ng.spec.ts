import { signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { MAT_DIALOG_DATA, MatDialogRef } from '@angular/material/dialog';
import { BehaviorSubject } from 'rxjs';

import { PLAYER_DB_LOADER_SERVICE } from '../../players/player-db-tokens';
import { SnackbarService } from '../../shell/toasts/snackbar.service';
import { USER_SETTINGS_SERVICE } from '../../sync/user-documents/provide-user-documents';
import { startedTournament } from '../../workspace/testing/workspace-test-bed';
import { ImportEntriesDialogComponent, type ImportEntriesDialogData } from './import-entries-dialog.component';
import type { ImportResult } from './import-result';

describe('ImportEntriesDialogComponent', () => {
  async function openDialog(apply: ImportEntriesDialogData['apply']) {
    const closed: unknown[] = [];
    const toasts: string[] = [];
    const data: ImportEntriesDialogData = { target: 'check-in', apply };
    await startedTournament('swiss', ['a', 'b'], {
      providers: [
        { provide: MAT_DIALOG_DATA, useValue: data },
        { provide: MatDialogRef, useValue: { close: (result: unknown) => closed.push(result) } },
        { provide: PLAYER_DB_LOADER_SERVICE, useValue: { players$: new BehaviorSubject([]), load: async () => [], getPlayer: () => undefined } },
        { provide: USER_SETTINGS_SERVICE, useValue: { enabledPlayerDBs: signal([]) } },
        { provide: SnackbarService, useValue: { errToast: (text: string) => toasts.push(text) } },
      ],
    });
    const fixture = TestBed.createComponent(ImportEntriesDialogComponent);
    fixture.detectChanges();
    const dialog = fixture.componentInstance;
    dialog.textControl.setValue('Anna Meier\nBen Ott / Cem Kaya');
    dialog.next();
    return { dialog, closed, toasts };
  }

  it('a refused import stays open with its rows and says so', async () => {
    const { dialog, closed, toasts } = await openDialog(() => Promise.reject(new Error('PEL_CORE-ERROR-LATE_CHECK_IN_NOT_POSSIBLE')));
    expect(dialog.viewState()).toBe('review');
    // The team line is refused in a singles discipline; the single player stays for the import.
    expect(dialog.validatedRows().map((row) => row.include)).toEqual([true, false]);
    await dialog.import();
    expect(closed).toEqual([]);
    expect(toasts).toHaveLength(1);
    expect(dialog.viewState()).toBe('review');
    expect(dialog.text()).toBe('Anna Meier\nBen Ott / Cem Kaya');
    expect(dialog.canContinue()).toBe(true);
  });

  it('closes with the result once it has been applied', async () => {
    const applied: ImportResult[] = [];
    const { dialog, closed } = await openDialog(async (result) => void applied.push(result));
    await dialog.import();
    expect(applied).toHaveLength(1);
    expect(applied[0]!.units.map((unit) => unit.map((entry) => entry.type))).toEqual([['player_name']]);
    expect(closed).toEqual(applied);
  });

  it('takes nothing of a file with a quote never closed, and says in which line it opens', async () => {
    const { dialog, toasts } = await openDialog(async () => undefined);
    dialog.back();
    dialog.inputTab.set(1);
    await dialog.readFile(new File(['Name;Club\nAnna;A\n"Ben;B\nCem;C\n'], 'entries.csv'));
    expect(dialog.fileError()).toEqual({ key: 'CHECK_IN-IMPORT_DIALOG-ERROR-UNTERMINATED_QUOTE', params: { file: 'entries.csv', line: 3 } });
    expect([dialog.csvTable(), dialog.viewState(), toasts.length]).toEqual([undefined, 'input', 1]);
  });
});

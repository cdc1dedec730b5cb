import { signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { MAT_DIALOG_DATA, MatDialogRef } from '@angular/material/dialog';
import { provideTranslateService } from '@ngx-translate/core';
import { BehaviorSubject } from 'rxjs';

import { PLAYER_DB_LOADER_SERVICE } from '../../players/player-db-tokens';
import { SnackbarService } from '../../shell/toasts/snackbar.service';
import { USER_SETTINGS_SERVICE } from '../../sync/user-documents/provide-user-documents';
import { startedTournament } from '../../workspace/testing/workspace-test-bed';
import { ImportEntriesDialogComponent, type ImportEntriesDialogData } from './import-entries-dialog.component';
import type { ImportResult } from './import-result';
import { ImportReviewRowComponent } from './import-review-table.component';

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

describe('ImportReviewRowComponent', () => {
  const federation = { _id: 'w-17', source: 'playerdb-petanque-wlmca', firstName: 'Anna', lastName: 'Meier', categories: ['senior'], nationalId: 'FR-0042' };
  const local = { _id: 'petanque-player-9', source: 'local', firstName: 'Ben', lastName: 'Ott', categories: [], tags: [], refs: [], memberId: 'M-7' };
  const linked = (player: { _id: string; source: string; firstName: string; lastName: string }) => ({
    raw: `${player.firstName} ${player.lastName}`,
    firstName: player.firstName,
    lastName: player.lastName,
    link: { state: 'linked' as const, via: 'id' as const, player: { ...player, categories: [], type: 'player' as const } },
  });

  it('shows the federation id or the member id in brackets, and the tag chips of the loaded record', () => {
    const records: Record<string, object> = { [federation._id]: federation, [local._id]: local };
    TestBed.configureTestingModule({
      providers: [provideTranslateService(), { provide: PLAYER_DB_LOADER_SERVICE, useValue: { getPlayer: (_source: string, id: string) => records[id] } }],
    });
    const fixture = TestBed.createComponent(ImportReviewRowComponent);
    fixture.componentRef.setInput('entryType', 'byp');
    fixture.componentRef.setInput('row', { key: 'r1', raw: 'Anna Meier / Ben Ott', issues: [], blocking: false, include: true, players: [linked(federation), linked(local)] });
    fixture.detectChanges();
    const lines = [...(fixture.nativeElement as HTMLElement).querySelectorAll('td:nth-child(2) .player')];
    expect(lines.map((line) => line.querySelector('.db-id')?.textContent)).toEqual(['(FR-0042)', '(M-7)']);
    expect(lines.map((line) => [...line.querySelectorAll('.pel-simple-tag')].map((tag) => tag.textContent!.trim()))).toEqual([['WLMCA', 'PLAYER_DB-PLAYER_CATEGORY_SHORT-senior'], ['Local']]);
  });
});

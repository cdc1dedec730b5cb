import { signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { MatDialog } from '@angular/material/dialog';
import { provideTranslateService } from '@ngx-translate/core';
import { of } from 'rxjs';

import { USER_SETTINGS_SERVICE } from '../../sync/user-documents/provide-user-documents';
import { applyChanges, editChanges, type PlayerChanges } from '../local-db/local-player-db.service';
import { LOCAL_PLAYER_DB, PLAYER_DB_LOADER_SERVICE, TAG_MANAGER } from '../player-db-tokens';
import { LocalDBPlayer } from '../records/local-db-player';
import { TagManager } from '../tags/tag-manager';
import { PlayerSidePanelComponent } from './player-side-panel.component';

const SETTINGS = { useExternalDatabase: false, usePlayerRating: true, useMemberStatus: false, useMemberId: false, tableColumns: [] };

/** One stored player in memory, written the way the player database merges changes. */
function memoryDb(player: LocalDBPlayer) {
  const stored = new Map([[player._id, player]]);
  return {
    stored,
    updatePlayer: async (id: string, changes: PlayerChanges) => {
      const next = applyChanges(stored.get(id)!, changes);
      stored.set(id, next);
      return next;
    },
    saveEdit: async (edited: LocalDBPlayer, { editedFrom }: { editedFrom: LocalDBPlayer }) => {
      const next = applyChanges(stored.get(edited._id)!, editChanges(editedFrom, edited));
      stored.set(edited._id, next);
      return next;
    },
  };
}

describe('PlayerSidePanelComponent', () => {
  // On a loaded machine the panel with its kit components takes longer than the default five seconds.
  it('keeps a rating set in the panel when the edit dialog is saved afterwards', async () => {
    const player = { ...LocalDBPlayer.withoutRef('petanque-player-R'), firstName: 'Rita', lastName: 'Roth', rating: 2 };
    const db = memoryDb(player);
    const opened: LocalDBPlayer[] = [];
    // The edit dialog saved without changes: it closes with the record it was given.
    const dialog = { open: (_: unknown, config: { data: LocalDBPlayer }) => (opened.push(config.data), { afterClosed: () => of(config.data) }) };
    TestBed.configureTestingModule({
      providers: [
        provideTranslateService(),
        { provide: LOCAL_PLAYER_DB, useValue: db },
        { provide: TAG_MANAGER, useValue: new TagManager() },
        { provide: PLAYER_DB_LOADER_SERVICE, useValue: { loadedExternalDatabases: signal([]), getExternalPlayer: () => undefined } },
        { provide: USER_SETTINGS_SERVICE, useValue: { localPlayerDBSettings: signal(SETTINGS), availablePlayerDBs: signal(['local']) } },
        { provide: MatDialog, useValue: dialog },
      ],
    });
    const fixture = TestBed.createComponent(PlayerSidePanelComponent);
    fixture.componentRef.setInput('player', player);
    fixture.detectChanges();
    await fixture.whenStable();
    const element = fixture.nativeElement as HTMLElement;

    const stars = element.querySelector<HTMLElement>('[data-test="panel-rating"] .stars')!;
    for (const key of ['End', 'Enter']) stars.dispatchEvent(new KeyboardEvent('keydown', { key }));
    await fixture.whenStable();
    expect(db.stored.get(player._id)!.rating).toBe(5);

    element.querySelector<HTMLElement>('[data-test="edit-player"] button')!.click();
    await fixture.whenStable();
    expect(opened[0]!.rating).toBe(5);
    expect(db.stored.get(player._id)!.rating).toBe(5);
  }, 20_000);
});

import { signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { MatDialog, MatDialogRef } from '@angular/material/dialog';
import { provideTranslateService } from '@ngx-translate/core';
import { of } from 'rxjs';

import { DateService } from '../../shell/i18n';
import { USER_SETTINGS_SERVICE } from '../../sync/user-documents/provide-user-documents';
import { LOCAL_PLAYER_DB, PLAYER_DB_LOADER_SERVICE, TAG_MANAGER, UNKNOWN_PLAYER_SERVICE } from '../player-db-tokens';
import type { LocalDBPlayer } from '../records/local-db-player';
import { TagManager } from '../tags/tag-manager';
import { ReviewUnknownPlayersDialogComponent } from './review-unknown-players-dialog.component';
import type { UnknownPlayersList } from './unknown-player';

const ROW = { lastStageName: 'Group A', lastStageResult: 1 };
// One typed name entered in two disciplines: two rows under the entry's id.
const LIST = {
  _id: 'petanque-unknown-players-t1',
  tournamentId: 't1',
  tournamentName: 'Spring Cup',
  tournamentDate: '',
  players: [
    { _id: 'entry-anna', name: 'Anna Amsel', disciplineName: 'Singles', disciplineShortName: 'S', ...ROW },
    { _id: 'entry-anna', name: 'Anna Amsel', disciplineName: 'Doubles', disciplineShortName: 'D', ...ROW },
    { _id: 'entry-ben', name: 'Ben Berg', disciplineName: 'Singles', disciplineShortName: 'S', ...ROW },
  ],
} as UnknownPlayersList;

describe('ReviewUnknownPlayersDialogComponent', () => {
  it('"Add all" adds a player listed in two disciplines once', async () => {
    const added: LocalDBPlayer[] = [];
    let ids = 0;
    TestBed.configureTestingModule({
      providers: [
        provideTranslateService(),
        { provide: MatDialogRef, useValue: { close: () => undefined } },
        { provide: MatDialog, useValue: { open: () => ({ afterClosed: () => of(true) }) } },
        { provide: DateService, useValue: { formatDate: () => '' } },
        { provide: TAG_MANAGER, useValue: new TagManager() },
        { provide: USER_SETTINGS_SERVICE, useValue: { localPlayerDBSettings: signal(undefined), availablePlayerDBs: signal([]) } },
        { provide: UNKNOWN_PLAYER_SERVICE, useValue: { openReview: async () => [structuredClone(LIST)], deletePlayer: async () => undefined } },
        { provide: PLAYER_DB_LOADER_SERVICE, useValue: { loadedExternalDatabases: signal([]), getExternalPlayer: () => undefined } },
        {
          provide: LOCAL_PLAYER_DB,
          useValue: {
            getPlayerByRef: () => undefined,
            generatePlayerId: async () => `petanque-player-${++ids}`,
            addPlayerIfNew: async (player: LocalDBPlayer) => (added.push(player), player),
          },
        },
      ],
    });
    const fixture = TestBed.createComponent(ReviewUnknownPlayersDialogComponent);
    fixture.detectChanges();
    await fixture.whenStable();
    fixture.detectChanges();
    const element = fixture.nativeElement as HTMLElement;

    element.querySelector<HTMLElement>('[data-test="review-add-all"] button')!.click();
    await fixture.whenStable();
    fixture.detectChanges();

    expect(added.map((player) => `${player.firstName} ${player.lastName}`)).toEqual(['Anna Amsel', 'Ben Berg']);
    expect(element.querySelector('[data-test="review-no-data"]')).not.toBeNull();
  });
});

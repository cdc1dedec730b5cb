import { signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { MatDialog, MatDialogRef } from '@angular/material/dialog';
import { provideTranslateCompiler, provideTranslateService, TranslateService } from '@ngx-translate/core';
import { TranslateMessageFormatCompiler } from 'ngx-translate-messageformat-compiler';
import { of } from 'rxjs';

import { DateService } from '../../shell/i18n';
import { USER_SETTINGS_SERVICE } from '../../sync/user-documents/provide-user-documents';
import { LOCAL_PLAYER_DB, PLAYER_DB_LOADER_SERVICE, TAG_MANAGER, UNKNOWN_PLAYER_SERVICE } from '../player-db-tokens';
import type { LocalDBPlayer } from '../records/local-db-player';
import { TagManager } from '../tags/tag-manager';
import { ReviewUnknownPlayersDialogComponent } from './review-unknown-players-dialog.component';
import type { UnknownPlayersList } from './unknown-player';
import playerDbTexts from '../../../assets/i18n/player-db/en.json';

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

interface Setup {
  list?: UnknownPlayersList;
  /** Answers each removal from a stored list: true fails it. */
  failRemoval?: () => boolean;
}

/** The dialog over a local database kept in a map; returns the map and the drawn dialog. */
async function openDialog({ list = LIST, failRemoval = () => false }: Setup = {}) {
  const local = new Map<string, LocalDBPlayer>();
  let ids = 0;
  TestBed.configureTestingModule({
    providers: [
      provideTranslateService({ compiler: provideTranslateCompiler(TranslateMessageFormatCompiler) }),
      { provide: MatDialogRef, useValue: { close: () => undefined } },
      { provide: MatDialog, useValue: { open: () => ({ afterClosed: () => of(true) }) } },
      { provide: DateService, useValue: { formatDate: () => '' } },
      { provide: TAG_MANAGER, useValue: new TagManager() },
      { provide: USER_SETTINGS_SERVICE, useValue: { localPlayerDBSettings: signal(undefined), availablePlayerDBs: signal([]) } },
      {
        provide: UNKNOWN_PLAYER_SERVICE,
        useValue: {
          openReview: async () => [structuredClone(list)],
          deletePlayer: async () => {
            if (failRemoval()) throw new Error('conflict');
          },
        },
      },
      { provide: PLAYER_DB_LOADER_SERVICE, useValue: { loadedExternalDatabases: signal([]), getExternalPlayer: () => undefined } },
      {
        provide: LOCAL_PLAYER_DB,
        useValue: {
          getPlayerByRef: () => undefined,
          generatePlayerId: async () => `petanque-player-${++ids}`,
          addPlayerIfNew: async (player: LocalDBPlayer) => (local.set(player._id, player), player),
          deletePlayer: async (id: string) => void local.delete(id),
        },
      },
    ],
  });
  TestBed.inject(TranslateService).setTranslation('en', playerDbTexts);
  TestBed.inject(TranslateService).use('en');
  const fixture = TestBed.createComponent(ReviewUnknownPlayersDialogComponent);
  fixture.detectChanges();
  await fixture.whenStable();
  fixture.detectChanges();
  const element = fixture.nativeElement as HTMLElement;
  const click = async (selector: string, row?: string) => {
    const rows = [...element.querySelectorAll<HTMLElement>('[data-test="review-player"]')];
    const scope = row ? rows.find((r) => r.querySelector('[data-test="review-player-name"]')?.textContent?.trim() === row)! : element;
    scope.querySelector<HTMLElement>(`${selector} button`)!.click();
    await fixture.whenStable();
    fixture.detectChanges();
  };
  const listed = () => [...element.querySelectorAll('[data-test="review-player-name"]')].map((name) => name.textContent!.trim());
  const names = () => [...local.values()].map((player) => `${player.firstName} ${player.lastName}`);
  return { element, click, listed, names };
}

afterEach(() => TestBed.resetTestingModule());

describe('ReviewUnknownPlayersDialogComponent', () => {
  it('"Add all" adds a player listed in two disciplines once', async () => {
    const { element, click, names } = await openDialog();
    await click('[data-test="review-add-all"]');
    expect(names()).toEqual(['Anna Amsel', 'Ben Berg']);
    expect(element.querySelector('[data-test="review-no-data"]')).not.toBeNull();
  });

  it('takes back an added player whose removal from the stored list failed, so the next add makes it once', async () => {
    let failures = 1;
    const { click, listed, names } = await openDialog({ failRemoval: () => failures-- > 0 });
    await click('[data-test="review-player-add"]', 'Ben Berg');
    expect(names()).toEqual([]);
    expect(listed()).toContain('Ben Berg');

    await click('[data-test="review-player-add"]', 'Ben Berg');
    expect(names()).toEqual(['Ben Berg']);
    expect(listed()).not.toContain('Ben Berg');
  });

  it('reads "No Place" for a reviewed player without a place', async () => {
    const list = structuredClone(LIST);
    list.players[2]!.lastStageResult = -1;
    // The test's document draws no layout and has no scrolling of its own.
    const scrolled = vi.fn();
    Object.defineProperty(HTMLElement.prototype, 'scrollTo', { configurable: true, value: scrolled });
    onTestFinished(() => void delete (HTMLElement.prototype as { scrollTo?: unknown }).scrollTo);
    const { element, click } = await openDialog({ list });
    const place = () => element.querySelector('[data-test="review-header"] .path')!.textContent!.replace(/\s+/g, ' ').trim();
    await click('[data-test="review-player-review"]', 'Ben Berg');
    expect(place()).toBe('[S] Singles > Group A > No Place');
    // The review view opens scrolled to its top.
    await vi.waitFor(() => expect(scrolled).toHaveBeenCalledWith({ top: 0 }));
  });
});

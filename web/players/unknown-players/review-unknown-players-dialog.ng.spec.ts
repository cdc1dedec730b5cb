import { signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { MatDialog, MatDialogRef } from '@angular/material/dialog';
import { provideTranslateCompiler, provideTranslateService, TranslateService } from '@ngx-translate/core';
import { TranslateMessageFormatCompiler } from 'ngx-translate-messageformat-compiler';
import { EMPTY, of } from 'rxjs';

import { DateService } from '../../shell/i18n';
import { USER_SETTINGS_SERVICE } from '../../sync/user-documents/provide-user-documents';
import { LOCAL_PLAYER_DB, PLAYER_DB_LOADER_SERVICE, TAG_MANAGER, UNKNOWN_PLAYER_SERVICE } from '../player-db-tokens';
import type { DBPlayer } from '../records/db-player';
import type { LocalDBPlayer, PlayerRef } from '../records/local-db-player';
import { TagManager } from '../tags/tag-manager';
import { ReviewUnknownPlayersDialogComponent } from './review-unknown-players-dialog.component';
import type { UnknownPlayersList } from './unknown-player';
import { UnknownPlayerService, type UnknownPlayersStore } from './unknown-player.service';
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

const CLEO: DBPlayer = { _id: 'fed-cleo', source: 'playerdb-petanque-fed', firstName: 'Cleo', lastName: 'Cruz', categories: [] };
// A list of a tournament entered straight from a federation database.
const FEDERATION_LIST = {
  ...LIST,
  _id: 'petanque-unknown-players-t2',
  tournamentId: 't2',
  players: [{ _id: CLEO._id, firstName: CLEO.firstName, lastName: CLEO.lastName, source: CLEO.source, disciplineName: 'Singles', disciplineShortName: 'S', ...ROW }],
} as UnknownPlayersList;

interface Setup {
  list?: UnknownPlayersList;
  /** Answers each removal from a stored list: true fails it. */
  failRemoval?: () => boolean;
  /** Answers each removal from the local database: true fails it. */
  failLocalRemoval?: () => boolean;
}

/**
 * The stored lists and the local database of one user, kept in memory behind the real unknown-player
 * service; a dialog opened again over it is the next review.
 */
function userOf({ list = LIST, failRemoval = () => false, failLocalRemoval = () => false }: Setup = {}) {
  let stored = [structuredClone(list)];
  const store = {
    unknownPlayersUpdate$: EMPTY,
    getUnknownPlayers: async () => structuredClone(stored),
    deleteUnknownPlayers: async (id: string) => void (stored = stored.filter((present) => present._id !== id)),
    deleteSingleUnknownPlayer: async (documentId: string, playerId: string) => {
      if (failRemoval()) throw new Error('conflict');
      stored = stored
        .map((present) => (present._id === documentId ? { ...present, players: present.players.filter((player) => player._id !== playerId) } : present))
        .filter((present) => present.players.length > 0);
    },
  } as unknown as UnknownPlayersStore;
  const local = new Map<string, LocalDBPlayer>();
  const byRef = (ref: PlayerRef) => [...local.values()].find((player) => player.refs.some((own) => own.source === ref.source && own._id === ref._id));
  let ids = 0;
  const localDb = {
    getPlayer: (id: string) => local.get(id),
    getPlayerByRef: byRef,
    generatePlayerId: async () => `petanque-player-${++ids}`,
    addPlayerIfNew: async (player: LocalDBPlayer) => player.refs.map(byRef).find(Boolean) ?? (local.set(player._id, player), player),
    deletePlayer: async (id: string) => {
      if (failLocalRemoval()) throw new Error('offline');
      local.delete(id);
    },
  };
  return {
    service: new UnknownPlayerService(store),
    localDb,
    names: () => [...local.values()].map((player) => `${player.firstName} ${player.lastName}`),
    storedIds: () => stored.flatMap((present) => present.players.map((player) => player._id)),
  };
}

type User = ReturnType<typeof userOf>;

/** The review dialog of the user, drawn. */
async function openDialog(user: User = userOf()) {
  TestBed.resetTestingModule();
  TestBed.configureTestingModule({
    providers: [
      provideTranslateService({ compiler: provideTranslateCompiler(TranslateMessageFormatCompiler) }),
      { provide: MatDialogRef, useValue: { close: () => undefined } },
      { provide: MatDialog, useValue: { open: () => ({ afterClosed: () => of(true) }) } },
      { provide: DateService, useValue: { formatDate: () => '' } },
      { provide: TAG_MANAGER, useValue: new TagManager() },
      { provide: USER_SETTINGS_SERVICE, useValue: { localPlayerDBSettings: signal(undefined), availablePlayerDBs: signal([]) } },
      { provide: UNKNOWN_PLAYER_SERVICE, useValue: user.service },
      {
        provide: PLAYER_DB_LOADER_SERVICE,
        useValue: { loadedExternalDatabases: signal([]), getExternalPlayer: (id: string) => (id === CLEO._id ? CLEO : undefined) },
      },
      { provide: LOCAL_PLAYER_DB, useValue: user.localDb },
    ],
  });
  TestBed.inject(TranslateService).setTranslation('en', playerDbTexts);
  TestBed.inject(TranslateService).use('en');
  const fixture = TestBed.createComponent(ReviewUnknownPlayersDialogComponent);
  const element = fixture.nativeElement as HTMLElement;
  // Drawn once the lists are read (and purged): players listed, or none left.
  await vi.waitFor(() => {
    fixture.detectChanges();
    expect(element.querySelector('[data-test="review-player"], [data-test="review-tournament"], [data-test="review-no-data"]')).not.toBeNull();
  });
  const click = async (selector: string, row?: string) => {
    const rows = [...element.querySelectorAll<HTMLElement>('[data-test="review-player"]')];
    const scope = row ? rows.find((r) => r.querySelector('[data-test="review-player-name"]')?.textContent?.trim() === row)! : element;
    scope.querySelector<HTMLElement>(`${selector} button`)!.click();
    // Every store of the user answers within microtasks, so one task turn lets the whole action run.
    await new Promise((resolve) => setTimeout(resolve));
    await fixture.whenStable();
    fixture.detectChanges();
  };
  const listed = () => [...element.querySelectorAll('[data-test="review-player-name"]')].map((name) => name.textContent!.trim());
  return { element, click, listed, names: user.names };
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
    const { click, listed, names } = await openDialog(userOf({ failRemoval: () => failures-- > 0 }));
    await click('[data-test="review-player-add"]', 'Ben Berg');
    expect(names()).toEqual([]);
    expect(listed()).toContain('Ben Berg');

    await click('[data-test="review-player-add"]', 'Ben Berg');
    expect(names()).toEqual(['Ben Berg']);
    expect(listed()).not.toContain('Ben Berg');
  });

  it('makes a player whose removal and taking back both failed only once, by a later add or at the next review', async () => {
    for (const next of ['add again', 'review again'] as const) {
      let failures = 1;
      const user = userOf({ failRemoval: () => failures-- > 0, failLocalRemoval: () => true });
      const { click, listed, names } = await openDialog(user);
      await click('[data-test="review-player-add"]', 'Ben Berg');
      expect(names(), next).toEqual(['Ben Berg']);
      expect(listed(), next).toContain('Ben Berg');

      if (next === 'add again') {
        await click('[data-test="review-player-add"]', 'Ben Berg');
        expect(listed(), next).not.toContain('Ben Berg');
      } else {
        expect((await openDialog(user)).listed(), next).toEqual(['Anna Amsel', 'Anna Amsel']);
      }
      expect(names(), next).toEqual(['Ben Berg']);
      expect(user.storedIds(), next).toEqual(['entry-anna', 'entry-anna']);
    }
  });

  it('keeps an added federation player whose removal failed; the next review finds it by its link and purges it', async () => {
    let failures = 1;
    const user = userOf({ list: FEDERATION_LIST, failRemoval: () => failures-- > 0 });
    const { click, listed, names } = await openDialog(user);
    await click('[data-test="review-player-add"]', 'Cleo Cruz');
    expect(names()).toEqual(['Cleo Cruz']);
    expect(listed()).toEqual(['Cleo Cruz']);

    const next = await openDialog(user);
    expect(next.listed()).toEqual([]);
    expect(next.element.querySelector('[data-test="review-no-data"]')).not.toBeNull();
    expect(names()).toEqual(['Cleo Cruz']);
    expect(user.storedIds()).toEqual([]);
  });

  it('reads "No Place" for a reviewed player without a place', async () => {
    const list = structuredClone(LIST);
    list.players[2]!.lastStageResult = -1;
    // The test's document draws no layout and has no scrolling of its own.
    const scrolled = vi.fn();
    Object.defineProperty(HTMLElement.prototype, 'scrollTo', { configurable: true, value: scrolled });
    onTestFinished(() => void delete (HTMLElement.prototype as { scrollTo?: unknown }).scrollTo);
    const { element, click } = await openDialog(userOf({ list }));
    const place = () => element.querySelector('[data-test="review-header"] .path')!.textContent!.replace(/\s+/g, ' ').trim();
    await click('[data-test="review-player-review"]', 'Ben Berg');
    expect(place()).toBe('[S] Singles > Group A > No Place');
    // The review view opens scrolled to its top.
    await vi.waitFor(() => expect(scrolled).toHaveBeenCalledWith({ top: 0 }));
  });
});

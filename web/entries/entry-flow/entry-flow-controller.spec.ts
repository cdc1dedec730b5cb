import { createHash } from 'node:crypto';

import type { SearchItem } from '../../kit/search/search-item';
import { SearchModel } from '../../kit/search/search-model';
import type { SimplePlayer } from '../../kit/search/simple-player';
import type { EngineTournamentService } from '../../management/engine';
import { openCheckInTournament, type DisciplineSpec } from '../testing/entries-engine';
import { EntryFlowController } from './entry-flow-controller';
import { CheckInStrategy, PreRegistrationStrategy } from './entry-flow-strategies';

// Typed names are digested one character per byte, as the store hashes every text of Latin-1.
const sha1 = (text: string) => createHash('sha1').update(text, 'latin1').digest('hex');
const dbPlayer = (id: string, firstName: string, lastName: string): SimplePlayer => ({
  _id: id, firstName, lastName, categories: [], type: 'player', source: 'local',
});
const DB = [dbPlayer('p-anna', 'Anna', 'Meier'), dbPlayer('p-ben', 'Ben', 'Ott'), dbPlayer('p-cem', 'Cem', 'Kaya'), dbPlayer('p-dora', 'Dora', 'Linde')];

interface Desk {
  tournaments: EngineTournamentService;
  flow: EntryFlowController;
  model: SearchModel;
  toasts: string[];
  afterSave: SimplePlayer[][];
}

let counter = 0;
interface DeskOptions {
  view?: 'check-in' | 'pre-registration';
  db?: SimplePlayer[];
  singleDisciplineMode?: boolean;
}

async function desk(disciplines: DisciplineSpec[], { view = 'check-in', db = DB, singleDisciplineMode = false }: DeskOptions = {}): Promise<Desk> {
  const tournaments = await openCheckInTournament(`flow-${++counter}`, disciplines);
  await tournaments.manager.updateTournamentSettings({ disableSingleDisciplineCheckInMode: !singleDisciplineMode });
  const model = new SearchModel();
  const toasts: string[] = [];
  const afterSave: SimplePlayer[][] = [];
  const strategy = view === 'check-in' ? new CheckInStrategy(tournaments, (p) => afterSave.push(p)) : new PreRegistrationStrategy(tournaments);
  const flow = new EntryFlowController(model, strategy, {
    tournament: tournaments,
    translate: (key, params) => (params ? `${key} ${JSON.stringify(params)}` : key),
    errToast: (key) => {
      toasts.push(key);
      return { dismiss: () => toasts.splice(toasts.indexOf(key), 1) };
    },
  });
  flow.setPlayerDbs(db);
  return { tournaments, flow, model, toasts, afterSave };
}

/** What typing the text and pressing Enter confirms: the highlighted row for that query. */
function type(d: Desk, text: string): Promise<void> {
  d.model.setQuery(text);
  const item = d.model.confirmSelection() as SearchItem;
  if (!item) throw new Error(`nothing to confirm for "${text}"`);
  return d.flow.selectOption({ query: text, item });
}

/** Enter as the field passes it on: the highlighted row's item, or the bare query when no row is highlighted. */
function pressEnter(d: Desk, text: string): Promise<void> {
  d.model.setQuery(text);
  return d.flow.selectOption({ query: text, item: d.model.confirmSelection() });
}

const itemIds = (d: Desk) => d.model.rows().flatMap((row) => (row.kind === 'item' ? [row.item.id] : []));
const entryIds = (d: Desk) => d.tournaments.reader.entryIdsByDiscipline(d.tournaments.reader.disciplinesByTournament(d.tournaments.tournamentId())[0]!._id);
const SINGLES: DisciplineSpec = { name: 'Singles', shortName: 'S', entryType: 'single' };
const DOUBLES: DisciplineSpec = { name: 'Doubles', shortName: 'D', entryType: 'byp', numPlayersPerTeam: 2 };

describe('entry flow, check-in', () => {
  it('checks a database player in at once and starts over; the same player again offers only the removal', async () => {
    const d = await desk([SINGLES]);
    await type(d, 'ann');
    expect(entryIds(d)).toEqual(['p-anna']);
    expect(d.flow.state()).toBe('player-search');
    expect(d.model.query()).toBe('');
    expect(d.afterSave).toEqual([[DB[0]]]);

    await type(d, 'anna');
    expect(d.flow.state()).toBe('player-options');
    await type(d, '');
    expect(entryIds(d)).toEqual([]);
    expect(d.flow.state()).toBe('player-search');
  });

  it('without a database a typed name is checked in under the SHA-1 of its trimmed, lower-cased text; again it is refused', async () => {
    const d = await desk([SINGLES], { db: [] });
    await type(d, '  Jürgen Müller ');
    expect(entryIds(d)).toEqual([sha1('jürgen müller')]);
    await type(d, 'jürgen müller');
    expect(d.toasts).toEqual(['CHECK_IN-ERROR-PLAYER_NAME_ALREADY_IN_TOURNAMENT']);
    expect(entryIds(d)).toHaveLength(1);
    // The next player checked in ends the error, and its toast with it.
    await type(d, 'Karl Kunz');
    expect(d.toasts).toEqual([]);
    expect(entryIds(d)).toHaveLength(2);
  });

  it('a team of two: the partner search leaves out the chosen player and saves the team after its members', async () => {
    const d = await desk([DOUBLES]);
    await type(d, 'anna');
    expect(d.flow.state()).toBe('partner-search');
    expect(d.model.rows().some((r) => r.kind === 'item' && r.item.id === 'p-anna')).toBe(false);
    await type(d, 'ben');
    expect(entryIds(d)).toEqual(['p-anna_p-ben']);
    expect(d.tournaments.reader.entryById('p-anna_p-ben')).toMatchObject({ type: 'team', players: ['p-anna', 'p-ben'] });
  });

  it('two names confirmed quickly while the first save still runs are both checked in, each on its own', async () => {
    const d = await desk([SINGLES]);
    const first = type(d, 'anna');
    const second = type(d, 'ben');
    d.model.setQuery('ce'); // typed while the saves run: still in the field afterwards
    await Promise.all([first, second]);
    expect(entryIds(d).sort()).toEqual(['p-anna', 'p-ben']);
    expect(d.afterSave).toEqual([[DB[0]], [DB[1]]]);
    expect(d.model.query()).toBe('ce');
    expect(d.flow.state()).toBe('player-search');
  });

  it('single-discipline mode: a complete team takes one more Enter on its discipline; moving it there leaves the other', async () => {
    const d = await desk([DOUBLES, { ...DOUBLES, name: 'Mixed', shortName: 'M' }], { singleDisciplineMode: true });
    expect(d.flow.config()).toMatchObject({ sdcPossible: true, sdc: true });
    await type(d, 'anna');
    await type(d, 'ben');
    expect(d.flow.state()).toBe('select-discipline');
    await type(d, 'Mixed');
    const { reader } = d.tournaments;
    const [doubles, mixed] = reader.disciplinesByTournament(d.tournaments.tournamentId());
    expect(reader.entryIdsByDiscipline(mixed!._id)).toEqual(['p-anna_p-ben']);

    await type(d, 'anna');
    expect(d.flow.selectedPlayers().map((p) => p._id)).toEqual(['p-anna', 'p-ben']);
    await type(d, 'Doubles');
    expect(reader.entryIdsByDiscipline(doubles!._id)).toEqual(['p-anna_p-ben']);
    expect(reader.entryIdsByDiscipline(mixed!._id)).toEqual([]);
  });

  it('several disciplines typed at full speed: every key waits for the save before it, and lands in the state after it', async () => {
    const d = await desk([SINGLES, DOUBLES], { db: [] });
    // As the field does: Enter confirms the highlighted row of this moment, or hands on the bare query.
    const press = (text: string) => {
      const pending = pressEnter(d, text);
      return new Promise((resolve) => setImmediate(resolve)).then(() => pending);
    };
    const keys: Promise<unknown>[] = [];
    for (const name of ['Anna Meier', 'Ben Ott', 'Cem Kaya']) keys.push(press(name), press(''), press(''));
    keys.push(press('Dora Linde'), press('Doubles'), press('Emil Fox'), press(''));
    await Promise.all(keys);
    await d.flow.idle();
    const { reader } = d.tournaments;
    const [singles, doubles] = reader.disciplinesByTournament(d.tournaments.tournamentId());
    const names = (ids: string[]) => ids.map((id) => d.tournaments.reader.convertEntryToSimple(reader.entryById(id)).name);
    expect(names(reader.entryIdsByDiscipline(singles!._id))).toEqual(['Anna Meier', 'Ben Ott', 'Cem Kaya']);
    expect(names(reader.entryIdsByDiscipline(doubles!._id))).toEqual(['Dora Linde / Emil Fox']);
    expect(d.flow.state()).toBe('player-search');
  });

  it('players arriving after the name was typed leave the highlight where it was, and Enter takes that row', async () => {
    const bergers = [dbPlayer('p-felix', 'Felix', 'Berger'), dbPlayer('p-greta', 'Greta', 'Berger')];
    const early = await desk([SINGLES], { db: [] });
    early.model.setQuery('Berger');
    early.flow.setPlayerDbs(bergers);
    expect(itemIds(early)).toEqual(['p-felix', 'p-greta', 'no-database']);
    expect(early.model.selectedItem()?.id).toBe('no-database');
    await pressEnter(early, 'Berger');
    expect(entryIds(early)).toEqual([sha1('berger')]);

    const loaded = await desk([SINGLES], { db: bergers });
    await pressEnter(loaded, 'Berger');
    expect(entryIds(loaded)).toEqual(['p-felix']);
  });

  it.each([
    { state: 'player-search', disciplines: [SINGLES], first: [] },
    { state: 'partner-search', disciplines: [DOUBLES], first: ['anna'] },
  ])('$state: Enter after a new player list took the highlighted player away chooses nothing', async ({ state, disciplines, first }) => {
    const d = await desk(disciplines);
    for (const name of first) await type(d, name);
    d.model.setQuery('ben');
    expect(d.model.selectedItem()?.id).toBe('p-ben');
    d.flow.setPlayerDbs(DB.filter((player) => player._id !== 'p-ben'));
    expect(itemIds(d)).toEqual(['no-database']);
    expect(d.model.selectedItem()).toBeUndefined();

    await pressEnter(d, 'ben');
    await d.flow.idle();
    expect(entryIds(d)).toEqual([]);
    expect(d.flow.state()).toBe(state);
    expect(d.model.query()).toBe('ben');
  });

  it('Escape goes back one teammate at a time in teams of three', async () => {
    const d = await desk([{ ...DOUBLES, name: 'Triples', numPlayersPerTeam: 3 }]);
    await type(d, 'anna');
    expect(d.model.placeholder()).toContain('"current":2,"total":3');
    await type(d, 'ben');
    expect(d.model.placeholder()).toContain('"current":3,"total":3');
    await d.flow.goBack();
    expect(d.flow.selectedPlayers().map((p) => p._id)).toEqual(['p-anna']);
    expect(d.flow.state()).toBe('partner-search');
    await d.flow.goBack();
    expect(d.flow.state()).toBe('player-search');
    expect(entryIds(d)).toEqual([]);
  });

  it('several disciplines: the player is marked in each chosen discipline and one save stores them all', async () => {
    const d = await desk([SINGLES, { ...SINGLES, name: 'Shooting', shortName: 'T' }]);
    await type(d, 'anna');
    expect(d.flow.state()).toBe('select-discipline');
    await type(d, 'Singles');
    await type(d, 'Shooting');
    expect(d.model.selectedItem()?.id).toBe('save-assignments');
    await d.flow.selectOption({ query: '', item: d.model.selectedItem()! });
    const { reader } = d.tournaments;
    expect(reader.assignmentsByPlayerId(d.tournaments.tournamentId(), 'p-anna')).toHaveLength(2);
  });
});

describe('entry flow, pre-registration', () => {
  it('a player without partner is pre-registered with the placeholder and completed at check-in', async () => {
    const d = await desk([DOUBLES], { view: 'pre-registration' });
    await type(d, 'anna');
    expect(d.model.rows().find((r) => r.kind === 'item')).toMatchObject({ item: { renderer: 'pre-registration-no-partner' } });
    await type(d, '');
    const did = d.tournaments.reader.disciplinesByTournament(d.tournaments.tournamentId())[0]!._id;
    expect(d.tournaments.reader.preRegistrationEntryIdsByDiscipline(did)).toEqual(['<pel-no-partner>_p-anna']);

    const strategy = new CheckInStrategy(d.tournaments, () => undefined);
    const model = new SearchModel();
    const checkIn = new EntryFlowController(model, strategy, { tournament: d.tournaments, translate: (k) => k, errToast: () => undefined });
    checkIn.setPlayerDbs(DB);
    const atDesk = { ...d, flow: checkIn, model };
    await type(atDesk, 'anna');
    expect(checkIn.state()).toBe('partner-search');
    await type(atDesk, 'ben');
    expect(entryIds(d)).toEqual(['p-anna_p-ben']);
    expect(d.tournaments.reader.preRegistrationEntryIdsByDiscipline(did)).toHaveLength(1);
  });
});

describe('entry flow, team names', () => {
  it('refuses a team name already checked in, in any case, keeps the selection empty and takes the next name', async () => {
    const d = await desk([{ name: 'Teams', shortName: 'T', entryType: 'team_name' }], { db: [] });
    await pressEnter(d, 'Carreau Sec');
    for (const repeat of ['carreau sec', ' CARREAU SEC ']) {
      await pressEnter(d, repeat);
      expect(d.model.error()).toBe('CHECK_IN-ERROR-PLAYER_NAME_ALREADY_IN_TOURNAMENT {}');
      expect(d.toasts).toEqual(['CHECK_IN-ERROR-PLAYER_NAME_ALREADY_IN_TOURNAMENT']);
      expect(d.flow.selectedPlayers()).toEqual([]);
    }
    await pressEnter(d, 'Les Amis');
    expect(entryIds(d)).toEqual([sha1('carreau sec'), sha1('les amis')]);
    expect(d.model.error()).toBeFalsy();
    expect(d.flow.state()).toBe('player-search');
  });
});

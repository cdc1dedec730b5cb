import { InvalidTournamentStateError, NotEnoughEntriesError, setEngineLoggerFactory } from '../../modes/core';
import type { Entry } from '../../store/records/entities';
import { generateId } from '../../store/records/ids';
import { PersistenceService } from '../../store/persistence/persistence-service';
import { FIXED_NOW, newMatch, player, team } from '../../store/testing/store-test-fixture';
import { TournamentDatabase } from '../../store/database/tournament-database';
import { TournamentLock } from '../../store/transactions/tournament-lock';
import type { TournamentReader } from '../../store/reader/tournament-reader';
import { engineState, replayedCopy } from '../testing/replayed-copy';
import { transactionNameOf } from './operation-frame';
import { StageManager } from '../stage-manager/stage-manager';
import { TournamentManager } from './tournament-manager';
import { StandingsCalculator } from '../standings/standings-calculator';

const NOW_ISO = new Date(FIXED_NOW).toISOString();
const teamName = (id: string): Entry => ({ _id: id, type: 'team_name', name: id, reference: [] });

async function managerFixture(entryType: 'single' | 'byp' = 'single') {
  const tournamentId = generateId();
  const persistence = new PersistenceService(new TournamentDatabase(tournamentId, false), {
    manualMode: true, standings: StandingsCalculator,
    timestampGenerator: { now: () => FIXED_NOW },
  });
  const manager = new TournamentManager(tournamentId, persistence);
  await manager.createTournament('petanque', { state: 'check-in' });
  const discipline = await manager.addDisciplineWithStage('Main', 'M', 'Swiss', entryType, 'swiss', {}, {});
  const stage = persistence.reader.stagesByDiscipline(discipline._id)[0]!;
  const { reader, writer } = persistence;
  /** Checks entries into a running group of the stage, as a started stage holds them. */
  const checkIn = async (entries: Entry[]) => {
    const group =
      reader.groupsByStage(stage._id)[0] ??
      (await writer.addGroup(tournamentId, [discipline._id], stage._id, { name: 'A', state: 'running' }));
    await writer.addEntriesToDiscipline(entries, tournamentId, discipline._id, stage._id, group._id);
    return group;
  };
  const transactions = () => persistence.createTransaction();
  transactions();
  return { tournamentId, persistence, manager, reader, writer, discipline, stage, checkIn, transactions };
}

describe('TournamentManager operation frame', () => {
  it.each([
    ['saveMatchResult', 'SAVE_MATCH_RESULT'],
    ['addCourts', 'ADD_COURTS'],
    ['updateOptionsForDiscipline', 'UPDATE_DISCIPLINE_OPTIONS'],
    ['updateOptionsForStage', 'UPDATE_STAGE_OPTIONS'],
    ['markDisciplinesAsPaid', 'MARK_DISCIPLINES_PAID'],
    ['checkPrerequisitesForNextStage', 'CHECK_NEXT_STAGE'],
    ['removeLastRound', 'DELETE_LAST_ROUND'],
    ['reannounce', 'REANNOUNCE_ENTRY'],
  ])('names the transaction of %s %s', (operation, name) => {
    expect(transactionNameOf(operation)).toBe(name);
  });

  it('logs the call, names the transaction and releases the lock', async () => {
    const f = await managerFixture();
    const lines: unknown[][] = [];
    const quiet = () => undefined;
    const previous = setEngineLoggerFactory((name) => ({
      info: (...args) => lines.push([name, ...args]),
      debug: quiet,
      warn: quiet,
      error: quiet,
    }));
    await f.manager.updateDiscipline(f.discipline._id, { name: 'Renamed' });
    await f.manager.deactivateEntry('nobody', []);
    setEngineLoggerFactory(previous);
    expect(lines).toEqual([
      ['TournamentManager', `updateDiscipline(${f.discipline._id}, ...)`],
      ['TournamentManager', 'deactivateEntry(nobody, )'],
    ]);
    expect(TournamentLock.isLocked(f.tournamentId)).toBe(false);
    expect(f.transactions().map((t) => t.name)).toEqual(['UPDATE_DISCIPLINE']);
  });

  it('fails with the timeout text and writes nothing while another operation holds the lock', async () => {
    vi.useFakeTimers();
    try {
      const f = await managerFixture();
      const release = await TournamentLock.acquireLock(f.tournamentId);
      const call = f.manager.updateTournament({ name: 'Late' });
      const failed = expect(call).rejects.toThrow(`Timeout waiting for lock on resource ${f.tournamentId}`);
      await vi.advanceTimersByTimeAsync(5_000);
      await failed;
      release();
      expect(f.reader.tournamentById(f.tournamentId).name).toBe('');
      expect(f.transactions()).toEqual([]);
    } finally {
      vi.useRealTimers();
    }
  });

  it('keeps the writes made before a failure, stored under the operation name', async () => {
    const f = await managerFixture();
    await expect(f.manager.addPreRegistration([teamName('club')], f.discipline._id)).rejects.toThrow(
      `None of the entries fits the entry type (single) of discipline ${f.discipline._id}`,
    );
    expect(f.reader.entryOrNullById('club')).toBeDefined();
    const [stored] = f.transactions();
    expect([stored?.name, stored?.changes.map((c) => c.change)]).toEqual(['ADD_PRE_REGISTRATION', ['ADD_ENTRIES']]);
  });

  it('leaves the name of an operation that writes nothing pending for the next stored transaction', async () => {
    const f = await managerFixture();
    await f.checkIn([player('p1'), player('p2'), player('p3'), player('p4')]);
    f.transactions();
    await f.manager.markDisciplinesAsPaid('p1', [{ disciplineId: f.discipline._id, paid: false }]);
    await f.manager.updateStage(f.stage._id, { name: 'Later' });
    expect(f.transactions().map((t) => t.name)).toEqual(['MARK_DISCIPLINES_PAID']);

    expect(f.manager.checkPrerequisitesForNextStage(f.stage._id)).toBe(true);
    await f.manager.updateStage(f.stage._id, { name: 'Start' });
    expect(f.transactions().map((t) => t.name)).toEqual(['CHECK_NEXT_STAGE']);
  });

  it('refuses the next stage without enough entries', async () => {
    const f = await managerFixture();
    expect(() => f.manager.checkPrerequisitesForNextStage(f.stage._id)).toThrow(NotEnoughEntriesError);
    await f.checkIn([player('p1'), player('p2')]);
    expect(() => f.manager.checkPrerequisitesForNextStage(f.stage._id)).toThrow(
      expect.objectContaining({ details: expect.objectContaining({ count: 2, needed: 3 }) }),
    );
  });
});

describe('TournamentManager tournament record', () => {
  it('creates the record with its defaults, starting a fresh chain', async () => {
    const f = await managerFixture();
    await f.manager.addCourts(2);
    f.transactions();
    const created = await f.manager.createTournament('table_soccer', { name: 'Cup', numTablesPlanned: 0, code: 'X1' }, {
      preRegistration: true,
      unknown: 1,
    } as never);
    expect(created).toMatchObject({
      sport: 'table_soccer',
      name: 'Cup',
      code: 'X1',
      description: '',
      numTablesPlanned: 1,
      state: 'planned',
      entryFee: false,
      startTime: NOW_ISO,
      options: { preRegistration: true, matchAnnouncement: 'automatic', longMatchIndicatorEnabled: true },
    });
    expect(created.options).not.toHaveProperty('unknown');
    expect(f.reader.disciplinesByTournament(f.tournamentId)).toEqual([]);
    expect(f.reader.courtsByTournament(f.tournamentId)).toEqual([]);
    expect(f.transactions().map((t) => [t.number, t.name])).toEqual([[0, 'CREATE_TOURNAMENT']]);
  });

  it('builds the meta record with fixed series and fee members and a hash over its members', async () => {
    const f = await managerFixture('byp');
    await f.manager.updateTournament({ entryFee: true, seriesId: 'S1', wizzard: 'gnvb-challenger' });
    await f.checkIn([player('p1'), player('p2'), team('p1_p2', ['p1', 'p2'])]);
    const meta = f.manager.getMeta('petanque');
    expect(meta).toMatchObject({ seriesId: 'none', entryFee: false, numPlayers: 2, numTeams: 1, stage: 1, seriesFormat: 'gnvb-challenger' });
    expect(meta.disciplines).toEqual([
      { _id: f.discipline._id, shortName: 'M', name: 'Main', modes: ['swiss'], entryType: 'byp', seriesFormat: undefined },
    ]);
    expect(meta.startTime).toEqual(new Date(FIXED_NOW));
    await f.manager.updateDiscipline(f.discipline._id, { shortName: 'N' });
    expect(f.manager.getMeta('petanque').hash).not.toBe(meta.hash);
    expect(f.manager.getMeta('petanque').hash).toBe(f.manager.getMeta('petanque').hash);
  });

  it('moves between pre-registration and check-in only from the other state', async () => {
    const f = await managerFixture();
    const state = () => f.reader.tournamentById(f.tournamentId).state;
    await f.manager.switchToCheckIn();
    expect(state()).toBe('check-in');
    await f.manager.switchToPreRegistration();
    expect(state()).toBe('pre-registration');
    await f.manager.updateTournament({ state: 'running' });
    await f.manager.switchToCheckIn();
    expect(state()).toBe('running');
    await f.manager.updateTournamentSettings({ preRegistration: true });
    await f.manager.prepareForCheckIn(3);
    expect(state()).toBe('pre-registration');
    expect(f.reader.courtAssignmentsByTournament(f.tournamentId).size).toBe(3);
  });

  it('overlays stage options on the groups, keeping the stage and other group options', async () => {
    const f = await managerFixture();
    const group = await f.checkIn([player('p1')]);
    await f.writer.updateGroup(group._id, { options: { a: 1, b: 2 } });
    await f.manager.updateOptionsForDiscipline(f.discipline._id, { b: 3 });
    expect(f.reader.groupById(group._id).options).toEqual({ a: 1, b: 3 });
    const planned = await f.writer.addGroup(f.tournamentId, [f.discipline._id], f.stage._id, { name: 'B', state: 'planned', tournamentMode: 'swiss' });
    await f.manager.updateStageAndGroups(f.stage._id, 'rounds', {}, { c: 4 }, true);
    expect(f.reader.groupById(planned._id)).toMatchObject({ options: { c: 4 }, tournamentMode: 'rounds' });
    expect(f.reader.stageById(f.stage._id).options).toEqual({ c: 4 });
  });

  it('never switches the mode of a tree under way, and overlays only the options given', async () => {
    const f = await managerFixture();
    const tree = (name: string, state: 'running' | 'finished', tournamentMode: string, options: Record<string, unknown>) =>
      f.writer.addGroup(f.tournamentId, [f.discipline._id], f.stage._id, { name, state, tournamentMode, options });
    const a = await tree('A', 'finished', 'elimination', { eliminationThirdPlace: true, numPlayersPerTeam: 1 });
    const b = await tree('B', 'running', 'double_elimination', { eliminationThirdPlace: false, numPlayersPerTeam: 2 });
    await f.manager.updateStageAndGroups(f.stage._id, 'elimination', {}, { eliminationThirdPlace: true }, true);
    expect([a, b].map((g) => f.reader.groupById(g._id).tournamentMode)).toEqual(['elimination', 'double_elimination']);

    await f.writer.updateGroup(b._id, { options: { eliminationThirdPlace: false, numPlayersPerTeam: 2 } });
    await f.manager.updateOptionsForStage(f.stage._id, { courtsPerMatch: 2 }, { alsoStage: true });
    expect(f.reader.groupById(b._id)).toMatchObject({ tournamentMode: 'double_elimination', options: { eliminationThirdPlace: false, numPlayersPerTeam: 2, courtsPerMatch: 2 } });
    expect(f.reader.stageById(f.stage._id).options).toMatchObject({ eliminationThirdPlace: true, courtsPerMatch: 2 });
  });
});

describe('planned rounds edited in the current-round widget and on the settings page', () => {
  type Fixture = Awaited<ReturnType<typeof managerFixture>>;
  type Edit = (f: Fixture) => Promise<void>;
  // The widget sets the planned rounds of every group; the settings page saves what the organiser changed as an edit of the stage.
  const widget = (rounds: number): Edit => (f) => f.manager.updateOptionsForStage(f.stage._id, { numRoundsPlanned: rounds });
  const settingsPage = (rounds: number): Edit => (f) => f.manager.updateOptionsForStage(f.stage._id, { numRoundsPlanned: rounds }, { alsoStage: true });

  /** A running swiss stage with five planned rounds, its group as the stage start makes it, or as stored with a value of its own. */
  async function plannedFive(groupRounds = 5) {
    const f = await managerFixture();
    await f.manager.updateStage(f.stage._id, { options: { preDrawMatches: true, numRoundsPlanned: 5 } });
    const group = await f.checkIn([player('p1'), player('p2')]);
    await f.writer.updateGroup(group._id, { options: { preDrawMatches: true, numRoundsPlanned: groupRounds } });
    /** What the draw reads (the stage's options overlaid by the group's), what the widget reads and what the settings page shows. */
    const read = () => {
      const stage = f.reader.stageById(f.stage._id);
      const groups = f.reader.groupsByStage(f.stage._id);
      return {
        draw: { ...stage.options, ...f.reader.groupById(group._id).options }['numRoundsPlanned'],
        widget: f.reader.lastRoundNumberByGroup(group._id),
        settingsPage: { ...stage.options, ...groups[0]?.options }['numRoundsPlanned'],
      };
    };
    return { f, read };
  }

  it.each<[string, Edit[], number]>([
    ['the widget, then the settings page', [widget(6), settingsPage(7)], 7],
    ['the settings page, then the widget', [settingsPage(7), widget(6)], 6],
    ['the widget, the settings page, the widget again', [widget(6), settingsPage(7), widget(8)], 8],
    ['the settings page back to the stage\'s own value after the widget', [widget(6), settingsPage(5)], 5],
  ])('%s: the last edit is what the draw, the widget and the settings page read', async (_, edits, last) => {
    const { f, read } = await plannedFive();
    for (const edit of edits) await edit(f);
    expect(read()).toEqual({ draw: last, widget: last, settingsPage: last });
  });

  it('reaches a stored group that holds a value other than its stage', async () => {
    const { f, read } = await plannedFive(6);
    await settingsPage(7)(f);
    expect(read()).toEqual({ draw: 7, widget: 7, settingsPage: 7 });
  });
});

describe('TournamentManager entry operations', () => {
  it('pre-registers only in pre-registration or check-in and keeps the place of a replaced pre-registration', async () => {
    const f = await managerFixture();
    await f.manager.updateTournament({ state: 'planned' });
    await expect(f.manager.addPreRegistration([player('a')], f.discipline._id)).rejects.toEqual(
      new InvalidTournamentStateError('planned'),
    );
    await f.manager.updateTournament({ state: 'pre-registration' });
    await f.manager.addPreRegistration([player('a'), player('b'), player('c')], f.discipline._id);
    await f.manager.replacePreRegistration('b', [player('x')], f.discipline._id);
    const order = f.reader.preRegistrationsByDiscipline(f.discipline._id).map((p) => [p.entryId, p.order]);
    expect(order).toContainEqual(['x', 1]);
    expect(order.map(([id]) => id)).not.toContain('b');
    expect(f.reader.entryOrNullById('b')).toBeUndefined();
    await expect(f.manager.replacePreRegistration('b', [player('y')], f.discipline._id)).rejects.toThrow(
      'Pre-registration not found',
    );
    await expect(f.manager.replacePreRegistration('x', [teamName('t')], f.discipline._id)).rejects.toThrow(
      'None of the entries fits the entry type',
    );
  });

  it('replacing a player in a doubles discipline turns its pair into a new pair and removes the unused old ones', async () => {
    const f = await managerFixture('byp');
    const group = await f.checkIn([player('p'), player('r'), team('p_r', ['p', 'r'])]);
    const round = await f.writer.addRound(f.tournamentId, f.stage._id, group._id, 0, { index: 0 });
    await f.writer.addEntriesToDiscipline([player('s'), player('t'), team('s_t', ['s', 't'])], f.tournamentId, f.discipline._id, f.stage._id, group._id);
    const [match] = await f.writer.addMatches(f.tournamentId, f.stage._id, group._id, round._id, 0, [newMatch('m1', ['p_r', 's_t'])]);
    await f.manager.replaceEntryInDiscipline(f.discipline._id, 'p', player('q'));
    expect(f.reader.entryById('q_r')).toMatchObject({ type: 'team', players: ['q', 'r'] });
    expect(f.reader.matchById(match!._id).entries).toContain('q_r');
    expect(f.reader.entryOrNullById('p_r')).toBeUndefined();
    expect(f.reader.entryOrNullById('p')).toBeUndefined();
    expect(f.reader.entryOrNullById('r')).toBeDefined();
  });

  it('removing a team from its last discipline removes the team and members used nowhere else', async () => {
    const f = await managerFixture('byp');
    await f.checkIn([player('a'), player('b'), team('a_b', ['a', 'b']), player('c'), team('a_c', ['a', 'c'])]);
    await f.manager.removeEntryFromDiscipline('a_b', f.discipline._id);
    expect(['a_b', 'a', 'b'].map((id) => !!f.reader.entryOrNullById(id))).toEqual([false, true, false]);
  });

  it('removing the last entry of a started group leaves no standings row, live as after a reopen', async () => {
    const f = await managerFixture();
    const discipline = await f.manager.addDisciplineWithStage('KO', 'K', 'KO', 'single', 'elimination', {}, {});
    const stage = f.reader.stagesByDiscipline(discipline._id)[0]!;
    await f.manager.addEntriesToDiscipline([player('solo')], discipline._id);
    await f.manager.startStages([stage._id]);
    await f.persistence.standingsSettled();
    await f.manager.removeEntryFromDiscipline('solo', discipline._id);
    const copy = await replayedCopy(f.persistence, f.tournamentId);
    expect(f.reader.standingsByStage(stage._id).flat()).toEqual([]);
    expect(engineState(f.persistence, f.tournamentId)).toEqual(engineState(copy, f.tournamentId));
  });

  it('removing a player who plays only in a pair unassigns the pair but keeps both entries', async () => {
    const f = await managerFixture('byp');
    await f.checkIn([player('a'), player('b'), team('a_b', ['a', 'b'])]);
    await f.manager.removeEntryFromTournament('a');
    expect(f.reader.isEntryCheckedIn(f.tournamentId, 'a_b', f.discipline._id)).toBe(false);
    expect(['a_b', 'a'].map((id) => !!f.reader.entryOrNullById(id))).toEqual([true, true]);
  });

  it.each([
    ['not assigned', false, 'Entry is not assigned to any discipline'],
    ['assigned in two stages', true, 'Entry is assigned to multiple disciplines'],
  ])('refuses to move an entry that is %s', async (_case, twice, message) => {
    const f = await managerFixture();
    await f.writer.addEntries([player('a')]);
    if (twice) {
      const second = await f.writer.addStage(f.tournamentId, [f.discipline._id], { name: 'KO', tournamentMode: 'elimination', options: {}, standingsConfig: {} });
      await f.writer.addEntriesToDiscipline([player('a')], f.tournamentId, f.discipline._id, f.stage._id);
      await f.writer.addEntriesToDiscipline([player('a')], f.tournamentId, f.discipline._id, second._id);
    }
    await expect(f.manager.moveEntryToDiscipline('a', f.discipline._id)).rejects.toThrow(message);
  });

  it('moves an entry to another discipline of its stage only', async () => {
    const f = await managerFixture();
    await f.checkIn([player('a')]);
    const other = await f.manager.addDiscipline('Other', 'O', 'single');
    await expect(f.manager.moveEntryToDiscipline('a', other._id)).rejects.toThrow('New discipline is not part of the current stage');
    await f.manager.updateStage(f.stage._id, { disciplineIds: [f.discipline._id, other._id] });
    await f.manager.moveEntryToDiscipline('a', other._id);
    expect(f.reader.isEntryCheckedIn(f.tournamentId, 'a', other._id)).toBe(true);
  });

  it('pausing with send back frees the court, reopens the match and places another one', async () => {
    const f = await managerFixture();
    const group = await f.checkIn(['a', 'b', 'c', 'd'].map((id) => player(id)));
    const round = await f.writer.addRound(f.tournamentId, f.stage._id, group._id, 0, { index: 0 });
    await f.writer.addMatches(f.tournamentId, f.stage._id, group._id, round._id, 0, [newMatch('m1', ['a', 'b']), newMatch('m2', ['c', 'd'])]);
    await f.manager.ensureCourts(1);
    await f.manager.addCourts(0);
    const court = f.reader.courtsByTournament(f.tournamentId)[0]!._id;
    expect(f.reader.activeMatchByCourt(f.tournamentId, court)?.matchId).toBe('m1');
    await f.manager.pauseEntry('a', true);
    expect(f.reader.matchById('m1').state).toBe('open');
    expect(f.reader.matchById('m1').startTime).toBeUndefined();
    expect(f.reader.activeMatchByCourt(f.tournamentId, court)?.matchId).toBe('m2');
    f.transactions();
    await f.manager.pauseEntry('a', true);
    expect(f.transactions()).toEqual([]);
  });
});

describe('TournamentManager announcements', () => {
  it('announces every placed match not yet announced, and nothing when there is none', async () => {
    const f = await managerFixture();
    await f.manager.updateTournamentSettings({ matchAnnouncement: 'manual' });
    const group = await f.checkIn(['a', 'b'].map((id) => player(id)));
    const round = await f.writer.addRound(f.tournamentId, f.stage._id, group._id, 0, { index: 0 });
    await f.writer.addMatches(f.tournamentId, f.stage._id, group._id, round._id, 0, [newMatch('m1', ['a', 'b'])]);
    await f.manager.ensureCourts(1);
    await f.manager.addCourts(0);
    expect(f.reader.matchById('m1').state).toBe('planned');
    await f.manager.announceAllMatches();
    expect(f.reader.matchById('m1')).toMatchObject({ state: 'running', startTime: NOW_ISO });
    f.transactions();
    await f.manager.announceAllMatches();
    expect(f.transactions()).toEqual([]);
  });
});

describe('TournamentManager results and courts', () => {
  /** Eight players in a running swiss group, two courts serving it. */
  async function playing() {
    const f = await managerFixture();
    await f.checkIn(['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'].map((id) => player(id)));
    await f.writer.updateGroup(f.reader.groupsByStage(f.stage._id)[0]!._id, { state: 'planned' });
    await new StageManager(f.persistence, f.stage._id).start({ skipGroupCreation: true });
    await f.manager.ensureCourts(2);
    await f.manager.addCourts(0);
    f.transactions();
    const courts = f.reader.courtsByTournament(f.tournamentId).map((c) => c._id);
    const onCourt = (i: number) => f.reader.activeMatchByCourt(f.tournamentId, courts[i]!)?.matchId;
    return { ...f, courts, onCourt };
  }

  it('a complete result frees its court and the next match runs there in the same transaction', async () => {
    const f = await playing();
    const played = f.onCourt(1)!;
    expect(f.reader.matchById(played).state).toBe('running');
    await f.manager.saveMatchResult(played, [[[7, 3]]], true);
    const next = f.onCourt(1)!;
    expect(next).not.toBe(played);
    expect([f.reader.matchById(played).state, f.reader.matchById(next).state]).toEqual(['played', 'running']);
    const [stored, ...rest] = f.transactions();
    expect(rest).toEqual([]);
    expect(stored?.name).toBe('SAVE_MATCH_RESULT');
    expect(stored?.changes.map((c) => c.change)).toEqual(expect.arrayContaining(['UPDATE_MATCH', 'REMOVE_ACTIVE_MATCHES', 'ADD_ACTIVE_MATCHES', 'ANNOUNCE_MATCHES']));
  });

  it('a live result keeps the match running on its court', async () => {
    const f = await playing();
    const match = f.onCourt(0)!;
    await f.manager.saveLiveMatchResult(match, [[[5, 3]]]);
    expect(f.reader.matchById(match)).toMatchObject({ state: 'running', isLiveResult: true });
    expect(f.onCourt(0)).toBe(match);
  });

  it.each([
    ['an entry outside the match', false, 'Entry not part of match'],
    ['a match with admin confirmation', true, 'Match is already confirmed'],
  ])('refuses a proposal from %s', async (_case, confirmed, message) => {
    const f = await playing();
    const match = f.reader.matchById(f.onCourt(0)!);
    if (confirmed) await f.writer.updateMatch(match._id, { adminConfirmation: true });
    const entryId = confirmed ? match.entryIds[0]! : 'nobody';
    await expect(f.manager.proposeEncounterResult(entryId, match._id, 0, [[13, 2]])).rejects.toThrow(message);
  });

  it('removing a court resets its match, which court assignment may place elsewhere', async () => {
    const f = await playing();
    const match = f.onCourt(1)!;
    await f.manager.saveLiveMatchResult(match, [[[5, 3]]]);
    await f.manager.removeCourts([f.courts[1]!]);
    expect(f.reader.matchById(match).state).toBe('open');
    expect(f.reader.matchById(match).encounters).toEqual([]);
    expect(f.reader.courtsByTournament(f.tournamentId)).toHaveLength(1);
  });

  it('pausing a match takes it off its court; resuming lets assignment place it again', async () => {
    const f = await playing();
    const match = f.onCourt(0)!;
    await f.manager.pauseMatch(match);
    expect(f.reader.matchById(match).state).toBe('paused');
    expect(f.onCourt(0)).not.toBe(match);
    await f.manager.resumeMatch(match);
    expect(f.reader.matchById(match).state).toBe('open');
  });
});

describe('TournamentManager life cycle', () => {
  const players = (...ids: string[]) => ids.map((id) => player(id));
  const state = (f: { reader: TournamentReader; tournamentId: string }) => f.reader.tournamentById(f.tournamentId).state;

  it('runs a swiss tournament from check-in to the end without a screen', async () => {
    const f = await managerFixture();
    const names: string[] = [];
    // Closes each operation's changes into its transaction, as the change handler's timer does.
    const step = async (operation: Promise<unknown>) => {
      await operation;
      names.push(...f.transactions().map((t) => t.name));
    };
    await step(f.manager.prepareForCheckIn(2));
    await step(f.manager.addEntriesToDiscipline(players('a', 'b', 'c', 'd', 'e', 'f'), f.discipline._id));
    expect(f.manager.checkPrerequisitesForNextStage(f.stage._id)).toBe(true);
    await step(f.manager.startStages([f.stage._id], { skipGroupCreation: true }));
    expect([state(f), f.reader.stageById(f.stage._id).state]).toEqual(['running', 'running']);

    const playRound = async () => {
      const unplayed = () => f.reader.matchesByStage(f.stage._id).filter((m) => m.state === 'running' || m.state === 'open');
      for (let guard = 0; unplayed().length > 0 && guard < 10; guard++) {
        for (const active of f.reader.activeMatchesByTournament(f.tournamentId))
          await step(f.manager.saveMatchResult(active.matchId, [[[7, 5]]], true));
      }
      expect(unplayed()).toEqual([]);
    };
    await playRound();
    await step(f.manager.newRound(f.stage._id));
    expect(f.reader.roundsByGroup(f.reader.groupsByStage(f.stage._id)[0]!._id)).toHaveLength(2);
    await playRound();
    await step(f.manager.endTournament());
    expect([state(f), f.reader.stageById(f.stage._id).state, f.reader.disciplineById(f.discipline._id).finished]).toEqual([
      'finished',
      'finished',
      true,
    ]);

    expect(names.slice(0, 3)).toEqual(['PREPARE_FOR_CHECK_IN', 'ADD_ENTRIES_TO_DISCIPLINE', 'CHECK_NEXT_STAGE']);
    expect(names.slice(3)).toEqual([...Array(3).fill('SAVE_MATCH_RESULT'), 'NEW_ROUND', ...Array(3).fill('SAVE_MATCH_RESULT'), 'END_TOURNAMENT']);
    await f.persistence.standingsSettled();
    const rows = f.reader.standingsByStage(f.stage._id)[0]!;
    expect(rows.map((r) => r.entryId).sort()).toEqual(['a', 'b', 'c', 'd', 'e', 'f']);
  });

  it('a stage whose mode has groups waits in group creation, and the tournament is running', async () => {
    const f = await managerFixture();
    const poules = await f.manager.addStage('Poules', 'poules', {}, {}, [f.discipline._id]);
    await f.manager.startStages([poules._id]);
    expect([f.reader.stageById(poules._id).state, state(f)]).toEqual(['group-creation', 'running']);
  });

  it('a running stage is left as it is while court assignment still runs', async () => {
    const f = await managerFixture();
    await f.manager.addEntriesToDiscipline(players('a', 'b', 'c', 'd'), f.discipline._id);
    await f.manager.startStages([f.stage._id], { skipGroupCreation: true });
    await f.manager.ensureCourts(1);
    await f.manager.addCourts(0);
    const placed = f.reader.activeMatchesByTournament(f.tournamentId);
    await f.writer.removeActiveMatches(placed.map((a) => a.courtId));
    await f.writer.unplanMatches(placed.map((a) => a.matchId));
    f.transactions();
    await f.manager.startStages([f.stage._id], { skipGroupCreation: true });
    expect(f.transactions()[0]?.changes.map((c) => c.change)).toEqual(['ADD_ACTIVE_MATCHES', 'ANNOUNCE_MATCHES']);
  });

  it('forcing an earlier stage deletes the later ones and starts it again', async () => {
    const f = await managerFixture();
    await f.manager.addEntriesToDiscipline(players('a', 'b', 'c', 'd'), f.discipline._id);
    await f.manager.startStages([f.stage._id], { skipGroupCreation: true });
    const later = await f.manager.addStage('Poules', 'poules', {}, {}, [f.discipline._id]);
    await f.manager.startStages([later._id]);
    expect(f.reader.stageById(f.stage._id).state).toBe('finished');
    await f.manager.forceStage(f.stage._id, true);
    expect(f.reader.stagesByDiscipline(f.discipline._id).map((s) => [s._id, s.state])).toEqual([[f.stage._id, 'running']]);
  });

  it('ends only once, resumes only a finished tournament, and resuming keeps disciplines finished', async () => {
    const f = await managerFixture();
    await expect(f.manager.resumeTournament()).rejects.toThrow('Cannot Resume: Tournament is not finished');
    await f.manager.endTournament();
    f.transactions();
    await f.manager.endTournament();
    expect(f.transactions()).toEqual([]);
    await f.manager.resumeTournament();
    expect([state(f), f.reader.disciplineById(f.discipline._id).finished, f.reader.stageById(f.stage._id).state]).toEqual([
      'running',
      true,
      'cancelled',
    ]);
    // Without a name of its own the transaction is named after its first change.
    expect(f.transactions().map((t) => t.name)).toEqual(['UPDATE_TOURNAMENT']);
    const missing = generateId();
    await expect(f.manager.resumeDiscipline(missing)).rejects.toThrow(`Discipline not found: ${missing}`);
  });

  it('finishing a discipline keeps a shared stage running until its last discipline finishes', async () => {
    const f = await managerFixture();
    const first = await f.manager.addDiscipline('First', 'F', 'single');
    const other = await f.manager.addDiscipline('Other', 'O', 'single');
    const shared = await f.manager.addStage('Shared', 'swiss', {}, {}, [first._id, other._id]);
    await f.manager.addEntriesToDiscipline(players('a', 'b', 'c', 'd'), first._id, shared._id);
    await f.manager.startStages([shared._id], { skipGroupCreation: true });
    await f.manager.finishDiscipline(first._id);
    expect([f.reader.disciplineById(first._id).finished, f.reader.stageById(shared._id).state]).toEqual([true, 'running']);
    await f.manager.finishDiscipline(other._id);
    expect(f.reader.stageById(shared._id).state).toBe('finished');
    await f.manager.resumeDiscipline(other._id);
    expect(f.reader.stageById(shared._id).state).toBe('finished');
    await expect(f.manager.resumeDiscipline(other._id)).rejects.toThrow('Cannot Resume: Discipline is not finished');
  });

  it('resetting a discipline to check-in leaves the state while another discipline plays', async () => {
    const f = await managerFixture();
    const other = await f.manager.addDisciplineWithStage('Other', 'O', 'Swiss', 'single', 'swiss', {}, {});
    await f.manager.addEntriesToDiscipline(players('a', 'b', 'c', 'd'), other._id);
    await f.manager.startStages([f.reader.stagesByDiscipline(other._id)[0]!._id], { skipGroupCreation: true });
    await f.manager.resetDisciplineToCheckIn(f.discipline._id);
    expect(state(f)).toBe('running');
    await f.manager.resetDisciplineToCheckIn(other._id);
    expect(state(f)).toBe('check-in');
  });

  it('letters the remaining poules again after one is removed', async () => {
    const f = await managerFixture();
    const poules = await f.manager.addStage('Poules', 'poules', {}, {}, [f.discipline._id]);
    const groups = [];
    for (const name of ['A', 'B', 'C']) groups.push(await f.manager.addGroup(f.discipline._id, poules._id, name, {}, 'poules'));
    f.transactions();
    await f.manager.removeGroup(groups[1]!._id);
    expect(f.reader.groupsByStage(poules._id).map((g) => [g._id, g.name])).toEqual([
      [groups[0]!._id, 'A'],
      [groups[2]!._id, 'B'],
    ]);
    expect(f.transactions()[0]?.changes.filter((c) => c.change === 'UPDATE_GROUP')).toHaveLength(1);
    await expect(f.manager.addGroup(generateId(), undefined, 'X', {}, 'poules')).rejects.toThrow('Discipline not found');
  });

  it('adds a group with the discipline alone to its first stage, and assigns entries into and out of it', async () => {
    const f = await managerFixture();
    await f.manager.addEntriesToDiscipline(players('a', 'b', 'c'), f.discipline._id);
    const group = await f.manager.addGroup(f.discipline._id);
    expect(group).toMatchObject({ stageId: f.stage._id, state: 'planned' });
    expect(['name', 'tournamentMode', 'options'].filter((field) => field in group)).toEqual([]);
    await f.manager.assignEntriesToGroup(['c', 'a'], f.stage._id, group._id);
    expect(f.reader.entryIdsByGroup(group._id)).toEqual(['c', 'a']);
    await f.manager.assignEntriesToGroup(['a'], f.stage._id);
    expect(f.reader.entryIdsByGroup(group._id)).toEqual(['c']);
    expect(f.reader.entriesWithoutGroup([f.discipline._id]).sort()).toEqual(['a', 'b']);
  });

  it('deleting a discipline removes the entries it leaves unused', async () => {
    const f = await managerFixture();
    const other = await f.manager.addDisciplineWithStage('Other', 'O', 'Swiss', 'single', 'swiss', {}, {});
    await f.manager.addEntriesToDiscipline(players('a', 'b'), f.discipline._id);
    await f.manager.addEntriesToDiscipline(players('b'), other._id);
    await f.manager.deleteDiscipline(f.discipline._id);
    expect(['a', 'b'].map((id) => !!f.reader.entryOrNullById(id))).toEqual([false, true]);
    expect(f.reader.stagesByDiscipline(f.discipline._id)).toEqual([]);
  });
});

describe('TournamentManager check-in', () => {
  const noPartner: Entry = { _id: 'np', type: 'pre-registration-no-partner' } as Entry;

  it.each([
    ['planned', 'fails', new InvalidTournamentStateError('planned')],
    ['finished', 'fails', new InvalidTournamentStateError('finished')],
    ['ready', 'passes', undefined],
  ] as const)('checking in while %s %s', async (tournamentState, _outcome, error) => {
    const f = await managerFixture();
    await f.manager.updateTournament({ state: tournamentState });
    const call = f.manager.addEntriesToDiscipline([player('a')], f.discipline._id);
    if (error) await expect(call).rejects.toEqual(error);
    else await call;
    expect(f.reader.isEntryCheckedIn(f.tournamentId, 'a', f.discipline._id)).toBe(!error);
  });

  it('refuses a no-partner pre-registration before the state test and writes nothing', async () => {
    const f = await managerFixture();
    await f.manager.updateTournament({ state: 'planned' });
    f.transactions();
    await expect(f.manager.addEntriesToDiscipline([player('a'), noPartner], f.discipline._id)).rejects.toThrow(
      'Tried to check in a pre-registration entry with no partner',
    );
    expect(f.transactions()).toEqual([]);
  });

  it('writes nothing and assigns no courts when every entry is checked in already', async () => {
    const f = await managerFixture();
    await f.manager.addEntriesToDiscipline([player('a')], f.discipline._id);
    const assign = vi.spyOn(f.manager.courtManager, 'assignMatches');
    f.transactions();
    await f.manager.addEntriesToDiscipline([player('a')], f.discipline._id);
    expect(f.transactions()).toEqual([]);
    expect(assign).not.toHaveBeenCalled();
  });
});

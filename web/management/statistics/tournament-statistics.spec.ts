import { generateId } from '../../store/records/ids';
import { PersistenceService } from '../../store/persistence/persistence-service';
import { TournamentDatabase } from '../../store/database/tournament-database';
import { ManagerFixture, testOptions } from '../group-manager/manager-fixture';
import { StandingsCalculator } from '../standings/standings-calculator';
import { TournamentStatistics } from './tournament-statistics';

const MINUTE = 60_000;
const at = (minutes: number) => new Date(Date.UTC(2026, 0, 1, 10, minutes)).toISOString();

async function statisticsOf(t: ManagerFixture): Promise<TournamentStatistics> {
  return new TournamentStatistics(t.persistence.streams, t.reader);
}

function current(statistics: TournamentStatistics) {
  const document = statistics.statistics$.getValue();
  if (!document) throw new Error('no statistics yet');
  return document;
}

/** A running group of the given entries with rounds of the given pairs, built through the writer. */
async function group(t: ManagerFixture, entryIds: string[], rounds: string[][][], stageId?: string) {
  const { groupId, stageId: stage } = await t.base.addGroup('swiss', entryIds, { stageId, options: testOptions() });
  const matches = [];
  for (const [index, pairs] of rounds.entries()) matches.push(await t.base.addRound(groupId, index, pairs));
  return { groupId, stageId: stage, matches };
}

describe('TournamentStatistics', () => {
  it('stays null while no computation succeeds, such as before the tournament record exists', () => {
    const persistence = new PersistenceService(new TournamentDatabase(generateId(), true), { manualMode: true, standings: StandingsCalculator });
    const statistics = new TournamentStatistics(persistence.streams, persistence.reader);
    expect(statistics.statistics$.getValue()).toBeNull();
  });

  it('gives zero counts and empty lists for a tournament without stages', async () => {
    const statistics = await statisticsOf(await ManagerFixture.create());
    expect(current(statistics)).toMatchObject({ numStages: 0, numMatches: 0, numRounds: 0, averageMatchDuration: 0, stages: [] });
    expect(current(statistics).expectedEndTime).toBeUndefined();
  });

  it('finishes rounds without start times with duration 0 and counts a round of byes as finished', async () => {
    const t = await ManagerFixture.create();
    const { matches } = await group(t, ['a', 'b', 'c', 'd'], [[['a', 'b'], ['c', 'd']], [['a']]]);
    for (const match of matches[0]!) await t.base.play(match._id, [[13, 1]]);
    const [played, byes] = current(await statisticsOf(t)).stages[0]!.groups[0]!.rounds;
    expect(played).toMatchObject({ numMatches: 2, numMatchesFinished: 2, numMatchesLeft: 0, duration: 0, averageMatchDuration: 0 });
    expect(byes).toMatchObject({ numMatches: 0, numMatchesLeft: 0 });
    expect(current(await statisticsOf(t)).stages[0]!.groups[0]).toMatchObject({ numRounds: 2, numRoundsFinished: 2, averageRoundDuration: 0 });
  });

  it('sums the groups of a stage and gives no expected end once everything is played', async () => {
    const t = await ManagerFixture.create();
    const ids = (prefix: string) => Array.from({ length: 20 }, (_, i) => `${prefix}${i}`);
    const pairs = (list: string[]) => Array.from({ length: 10 }, (_, i) => [list[2 * i]!, list[2 * i + 1]!]);
    const first = await group(t, ids('x'), [pairs(ids('x'))]);
    const second = await group(t, ids('y'), [pairs(ids('y'))], first.stageId);
    for (const match of [...first.matches[0]!, ...second.matches[0]!]) await t.base.play(match._id, [[13, 1]]);
    const stage = current(await statisticsOf(t)).stages[0]!;
    expect(stage).toMatchObject({ numGroups: 2, numGroupsFinished: 2, numMatches: 20, numMatchesFinished: 20, numMatchesLeft: 0 });
    expect(stage.expectedEndTime).toBeUndefined();
    expect(stage.groups.map((g) => g.name)).toEqual(['A', 'A']);
  });

  it('plans full rounds with pre-drawing: paused entries count, deactivated ones do not', async () => {
    const t = await ManagerFixture.create();
    const ids = Array.from({ length: 18 }, (_, i) => `p${i}`);
    const { groupId, matches } = await group(t, ids, [[['p0', 'p1']]]);
    await t.writer.updateGroup(groupId, { options: { preDrawMatches: true, numRoundsPlanned: 6 } });
    await t.writer.deactivateEntry('p17', t.disciplineId);
    await t.writer.pauseEntry('p16');
    await t.base.play(matches[0]![0]!._id, [[13, 1]]);
    const stats = current(await statisticsOf(t)).stages[0]!.groups[0]!;
    expect(stats).toMatchObject({ numRounds: 6, numRoundsFinished: 0, numRoundsLeft: 6, numMatches: 8, numMatchesFinished: 1, numMatchesLeft: 7 });
    expect(stats.rounds[0]!.numMatches).toBe(8);
  });

  it('averages timed matches and finished rounds and expects the rest at the average pace', async () => {
    const t = await ManagerFixture.create();
    const { matches } = await group(t, ['a', 'b', 'c', 'd', 'e', 'f'], [[['a', 'b'], ['c', 'd'], ['e', 'f']], [['a', 'c']]]);
    const [m1, m2] = matches[0]!;
    await t.writer.updateMatch(m1!._id, { state: 'played', startTime: at(0), endTime: at(10), points: [13, 1], winner: 0 });
    await t.writer.updateMatch(m2!._id, { state: 'played', startTime: at(5), endTime: at(25), points: [13, 1], winner: 0 });
    const before = Date.now();
    const document = current(await statisticsOf(t));
    const round = document.stages[0]!.groups[0]!.rounds[0]!;
    expect(round).toMatchObject({ numMatchesFinished: 2, numMatchesLeft: 1, averageMatchDuration: 15 * MINUTE, duration: 25 * MINUTE });
    expect(round.expectedEndTime!.getTime()).toBeGreaterThanOrEqual(before + 15 * MINUTE);
    expect(round.expectedEndTime!.getTime()).toBeLessThan(before + 16 * MINUTE);
    // The round is not finished, so there is no round duration yet; the group still has 2 of 4 matches left.
    expect(document.averageRoundDuration).toBe(0);
    expect(document).toMatchObject({ numMatches: 4, numMatchesFinished: 2, numMatchesLeft: 2, averageMatchDuration: 15 * MINUTE });

    await t.writer.updateMatch(matches[0]![2]!._id, { state: 'played', startTime: at(10), endTime: at(40), points: [1, 13], winner: 1 });
    const finished = current(await statisticsOf(t));
    expect(finished.averageRoundDuration).toBe(40 * MINUTE);
    expect(finished.stages[0]).toMatchObject({ numRounds: 2, numRoundsFinished: 1, numRoundsLeft: 1 });
  });

  it('follows match, group and stage changes until destroyed', async () => {
    const t = await ManagerFixture.create(true);
    const statistics = await statisticsOf(t);
    const { matches } = await group(t, ['a', 'b'], [[['a', 'b']]]);
    expect(current(statistics).numMatches).toBe(1);
    await t.base.play(matches[0]![0]!._id, [[13, 1]]);
    expect(current(statistics).numMatchesFinished).toBe(1);

    let completed = false;
    statistics.statistics$.subscribe({ complete: () => (completed = true) });
    statistics.destroy();
    expect(completed).toBe(true);
    const last = statistics.statistics$.getValue();
    await group(t, ['c', 'd'], [[['c', 'd']]]);
    expect(statistics.statistics$.getValue()).toBe(last);
  });
});

describe('TournamentStatistics following changes', () => {
  afterEach(() => vi.useRealTimers());

  it('follows a swiss stage timed, played, drawn, shortened and pre-drawn exactly as a full reading gives it', async () => {
    // A frozen clock, so both documents expect the same end.
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(Date.UTC(2026, 0, 1, 12));
    const t = await ManagerFixture.create(true);
    const statistics = await statisticsOf(t);
    const { stages, groupId } = await t.started('swiss', ['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i']);
    const followed = () => {
      const full = new TournamentStatistics(t.persistence.streams, t.reader);
      expect(current(statistics)).toEqual(current(full));
      full.destroy();
      return current(statistics).stages[0]!.groups[0]!;
    };
    const lastRound = () => t.matches(groupId).at(-1)!.filter((match) => match.state !== 'bye');

    // The start drew the first round; each round is partly timed, then played, then the next drawn.
    for (let round = 0; round < 3; round++) {
      const [first, second, ...rest] = lastRound();
      await t.writer.updateMatch(first!._id, { state: 'running', startTime: at(round * 60) });
      await t.writer.updateMatch(second!._id, { state: 'running', startTime: at(round * 60 + 5) });
      followed();
      for (const [i, match] of [first!, second!, ...rest].entries()) {
        vi.setSystemTime(Date.UTC(2026, 0, 1, 10, round * 60 + 20 + i));
        await t.play(stages, match, [[13, i]]);
      }
      await stages.newRound();
    }
    expect(followed()).toMatchObject({ numRounds: 4, numRoundsFinished: 3, numMatches: 16, numMatchesFinished: 12 });
    expect(current(statistics).averageRoundDuration).toBeGreaterThan(0);

    await t.play(stages, lastRound()[0]!, [[13, 2]]);
    await stages.removeLastRound();
    expect(followed()).toMatchObject({ numRounds: 3, numMatches: 12 });

    await t.writer.updateGroup(groupId, { options: { preDrawMatches: true, numRoundsPlanned: 5 } });
    await stages.newRound();
    expect(followed()).toMatchObject({ numRounds: 5, numRoundsFinished: 3, numMatches: 16 });
    statistics.destroy();
  });
});

describe('TournamentStatistics computing functions', () => {
  it.each([
    [0, 10, 60, false],
    [10, 10, 60, false],
    [4, 10, 0, false],
    [4, 10, 60, true],
  ])('expected end for %i of %i at %i ms: %s', (finished, total, average, present) => {
    const expected = TournamentStatistics.calculateExpectedEndTime(finished, total, average);
    expect(expected !== undefined).toBe(present);
    if (expected) expect(expected.getTime()).toBeGreaterThanOrEqual(Date.now() + (total - finished) * average - 1000);
  });

  it('averages to 0 without values', () => {
    expect(TournamentStatistics.calculateAverage([])).toBe(0);
    expect(TournamentStatistics.calculateAverage([1, 2, 6])).toBe(3);
  });
});

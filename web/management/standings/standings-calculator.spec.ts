import { afterEach, describe, expect, it, vi } from 'vitest';

import { SNAKE_DRAW_BUCKET, SNAKE_DRAW_BUCKET_FIRST, SNAKE_DRAW_BUCKET_SECOND } from '../../modes/core';
import type { Change } from '../../store/changes/changes';
import { hashObject } from '../../store/records/object-hash';
import type { StandingsRow as StoredRow } from '../../store/records/entities';
import type { Transaction } from '../../store/transactions/transaction';
import { TournamentFixture } from '../testing/tournament-fixture';
import { StandingsCalculator } from './standings-calculator';
import type { StandingsRow } from './standings-row';

const POINTS = [
  { _id: 'points', sort: true, visible: true },
  { _id: 'goalsDiff', sort: true, visible: true },
];

function rowsOf(fixture: TournamentFixture, groupId: string): StandingsRow[] {
  return fixture.reader.standingsByGroup(groupId, { includeDeactivated: true }) as unknown as StandingsRow[];
}

/** The group under test, and the match of the stage before it. */
type Ids = { stageId: string; groupId: string; qualifierId: string };

function pot(fixture: TournamentFixture, ids: Ids, entryId: string, bucketId: string): Promise<void> {
  return fixture.writer.updateEntryBuckets(entryId, fixture.disciplineId, ids.stageId, [{ categoryId: SNAKE_DRAW_BUCKET, bucketId }]);
}

/** The group's stored rows in their order, without the store's bookkeeping. */
function writtenRows(fixture: TournamentFixture, groupId: string): object[] {
  return rowsOf(fixture, groupId).map(({ $loki: _, meta: __, ...row }) => row);
}

/** Counts the standings changes the writer emits from now on. */
function watchStandingsWrites(fixture: TournamentFixture): { updated: () => string[]; removed: () => string[] } {
  const spy = vi.spyOn(fixture.persistence.changeHandler, 'applyChange');
  const of = (name: string) =>
    spy.mock.calls.map(([change]) => change as Change).filter((c) => c.change === name);
  return {
    updated: () => of('UPDATE_STANDINGS').flatMap((c) => (c as { standings: StoredRow[] }).standings.map((r) => r.entryId)),
    removed: () => of('REMOVE_STANDINGS').flatMap((c) => (c as { standingIds: string[] }).standingIds),
  };
}

afterEach(() => vi.restoreAllMocks());

describe('recalculateGroup', () => {
  it('writes sorted, hashed rows with every figure of the group', async () => {
    const fixture = await TournamentFixture.create();
    const { groupId } = await fixture.addGroup('swiss', ['a', 'b', 'c', 'd'], { columns: POINTS });
    const [m1, m2] = await fixture.addRound(groupId, 0, [['a', 'b'], ['c', 'd']]);
    await fixture.play(m1!._id, [[13, 5]]);
    await fixture.play(m2!._id, [[13, 12]]);
    await StandingsCalculator.recalculateGroup(fixture.persistence, groupId);

    const rows = rowsOf(fixture, groupId);
    expect(rows.map((r) => [r.entryId, r.rank, r.order, r.result, r.points, r.goalsDiff])).toEqual([
      ['a', 1, 0, 1, 2, 8],
      ['c', 2, 1, 2, 2, 1],
      ['d', 3, 2, 3, 0, -1],
      ['b', 4, 3, 4, 0, -8],
    ]);
    expect(rows[0]).toMatchObject({ _id: `${groupId}_a`, groupId, disciplineId: fixture.disciplineId, bh1: 0, firstRound: 1 });
    expect(rows[0]!.hash).toMatch(/^[0-9a-f]{40}$/);
    // The digest of the row without its hash, as every other record is digested.
    const computed = StandingsCalculator.computeGroup(fixture.reader, groupId);
    expect(computed.map((row) => row.hash)).toEqual(computed.map((row) => hashObject(row)));
    // Rows that read as before keep their digest; the changed ones get their own.
    await fixture.play(m2!._id, [[5, 13]]);
    const again = StandingsCalculator.computeGroup(fixture.reader, groupId);
    expect(again.map((row) => row.hash)).toEqual(again.map((row) => hashObject(row)));
    expect(new Set(again.map((row) => row.hash))).not.toEqual(new Set(computed.map((row) => row.hash)));
    expect(Object.keys(rows[0]!).slice(0, 10)).toEqual([
      '_id', 'entryId', 'tournamentId', 'stageId', 'disciplineId', 'groupId', 'startIndex', 'order', 'deactivated', 'paused',
    ]);
  });

  it('fills every column of a row, worked by hand', async () => {
    const fixture = await TournamentFixture.create();
    const { groupId } = await fixture.addGroup('swiss', ['a', 'b', 'c'], {
      options: { matchConfigurations: [{ name: 'Default', draw: false, numPoints: 11, numSets: 2, twoAhead: false, quickEntry: false }] },
      columns: [{ _id: 'points', sort: true, visible: true }],
    });
    const [first] = await fixture.addRound(groupId, 0, [['a', 'b'], ['c']]);
    const [second] = await fixture.addRound(groupId, 1, [['b', 'c'], ['a']]);
    await fixture.play(first!._id, [[11, 5], [9, 11], [11, 3]]);
    await fixture.play(second!._id, [[11, 0], [11, 0]]);
    await StandingsCalculator.recalculateGroup(fixture.persistence, groupId);

    const rows = rowsOf(fixture, groupId);
    expect(rows.map((r) => r.entryId)).toEqual(['a', 'b', 'c']);
    expect(rows[0]).toMatchObject({
      rank: 1, result: 1, prelimResult: -1, lives: 0, lastRound: 2, firstRound: 1, correctedPointsPerMatch: 2,
      pointsPerMatch: 2, points: 2, bh1: 2, bh2: 2, averageBh1: 1, averageBh2: 1, sb: 2, goalsDiff: 12, goalsIn: 19,
      goals: 31, setsDiff: 1, setsWon: 2, setsLost: 1, matches: 1, matchesDiff: 1, matchesDraw: 0, matchesLost: 0,
      matchesWon: 1, encounterDiff: 1, encounterDraw: 0, encounterWon: 1, encounterLost: 0, hasCorrectedValue: false,
      finalResult: false, opponents: { b: 1 },
    });
    expect(rows[2]).toMatchObject({ matches: 1, firstRound: 2, lastRound: 2, lives: -1, points: 0, correctedPointsPerMatch: 0 });
  });

  it('numbers entries without a draw order after those with one', async () => {
    const fixture = await TournamentFixture.create();
    const { groupId } = await fixture.addGroup('swiss', ['a', 'b', 'c', 'd', 'e']);
    await fixture.writer.updateDrawOrder(groupId, ['c', 'a', 'e']);
    await StandingsCalculator.recalculateGroup(fixture.persistence, groupId);
    const startIndex = Object.fromEntries(rowsOf(fixture, groupId).map((r) => [r.entryId, r.startIndex]));
    expect(startIndex).toEqual({ c: 0, a: 1, e: 2, b: 3, d: 4 });
  });

  it('marks paused and deactivated entries and ranks removed ones last', async () => {
    const fixture = await TournamentFixture.create();
    const { groupId } = await fixture.addGroup('swiss', ['a', 'b', 'c'], { columns: POINTS });
    const [m] = await fixture.addRound(groupId, 0, [['a', 'b']]);
    await fixture.play(m!._id, [[13, 0]]);
    await fixture.writer.deactivateEntry('a', fixture.disciplineId);
    await fixture.writer.pauseEntry('c');
    await StandingsCalculator.recalculateGroup(fixture.persistence, groupId);
    const rows = rowsOf(fixture, groupId);
    expect(rows.map((r) => [r.entryId, r.deactivated, r.paused])).toEqual([
      ['c', false, true],
      ['b', false, false],
      ['a', true, false],
    ]);
  });

  it('counts a played match saved again with an incomplete result without NaN', async () => {
    const fixture = await TournamentFixture.create();
    const { groupId } = await fixture.addGroup('swiss', ['a', 'b', 'c'], { columns: POINTS });
    const [m1, m2] = await fixture.addRound(groupId, 0, [['a', 'b'], ['c']]);
    await fixture.play(m1!._id, [[13, 5]]);
    await fixture.writer.updateMatch(m1!._id, { encounters: [[[13, null as unknown as number]], [[2, 13]]] });
    void m2;
    await StandingsCalculator.recalculateGroup(fixture.persistence, groupId);
    const rows = rowsOf(fixture, groupId);
    for (const row of rows) {
      for (const value of Object.values(row)) if (typeof value === 'number') expect(Number.isNaN(value)).toBe(false);
    }
    expect(rows.find((r) => r.entryId === 'a')).toMatchObject({ goals: 13, goalsIn: 0, matchesWon: 1 });
  });

  it('carries the previous stage\'s result and places a knock-out bracket', async () => {
    const fixture = await TournamentFixture.create();
    const first = await fixture.addGroup('swiss', ['a', 'b'], { columns: POINTS });
    const [qualifier] = await fixture.addRound(first.groupId, 0, [['a', 'b']]);
    await fixture.play(qualifier!._id, [[13, 1]]);
    const ko = await fixture.addGroup('elimination', ['a', 'b'], {
      options: { eliminationThirdPlace: false },
      columns: [{ _id: 'result', sort: true, visible: true }],
    });
    const [final] = await fixture.addRound(ko.groupId, 0, [['b', 'a']]);
    await StandingsCalculator.recalculateTournament(fixture.persistence, fixture.tournamentId);
    expect(rowsOf(fixture, ko.groupId).map((r) => [r.entryId, r.prelimResult, r.result, r.finalResult])).toEqual([
      ['a', 1, 0, false],
      ['b', 2, 0, false],
    ]);
    await fixture.play(final!._id, [[13, 2]]);
    await StandingsCalculator.recalculateTournament(fixture.persistence, fixture.tournamentId);
    expect(rowsOf(fixture, ko.groupId).map((r) => [r.entryId, r.result, r.finalResult])).toEqual([
      ['b', 1, true],
      ['a', 2, true],
    ]);
  });

  it('removes the rows of entries that left and writes nothing for a group without entries', async () => {
    const fixture = await TournamentFixture.create();
    const { groupId, stageId } = await fixture.addGroup('swiss', ['a', 'b']);
    await StandingsCalculator.recalculateGroup(fixture.persistence, groupId);
    await fixture.writer.updateEntryAssignments(['b'], stageId, undefined, false);
    const writes = watchStandingsWrites(fixture);
    await StandingsCalculator.recalculateGroup(fixture.persistence, groupId);
    expect(writes.removed()).toEqual([`${groupId}_b`]);
    expect(rowsOf(fixture, groupId).map((r) => r.entryId)).toEqual(['a']);

    const empty = await fixture.addGroup('swiss', []);
    await StandingsCalculator.recalculateGroup(fixture.persistence, empty.groupId);
    expect(writes.updated()).toEqual([]);
  });

  /**
   * Each of these changes leaves every match figure as it was, so the rows are built from the same
   * evaluated figures; the member the change moves is one the sort or a draw reads.
   */
  it.each([
    ['a swap of pots', async (f: TournamentFixture, ids: Ids) => {
      await pot(f, ids, 'c', SNAKE_DRAW_BUCKET_SECOND);
      await pot(f, ids, 'd', SNAKE_DRAW_BUCKET_FIRST);
    }],
    ['a new draw order', (f: TournamentFixture, ids: Ids) => f.writer.updateDrawOrder(ids.groupId, ['d', 'c', 'b', 'a'])],
    ['a pause', (f: TournamentFixture) => f.writer.pauseEntry('b')],
    ['a dropped-out entry kept in its place', (f: TournamentFixture) => f.writer.deactivateEntry('b', f.disciplineId)],
    ['a corrected result of the previous stage', (f: TournamentFixture, ids: Ids) => f.play(ids.qualifierId, [[4, 13]])],
  ])('writes rows that follow %s, as a calculation from nothing reads them', async (_case, change) => {
    const fixture = await TournamentFixture.create();
    const previous = await fixture.addGroup('swiss', ['a', 'b'], { columns: POINTS });
    const [qualifier] = await fixture.addRound(previous.groupId, 0, [['a', 'b']]);
    await fixture.play(qualifier!._id, [[13, 4]]);
    const ids = { ...(await fixture.addGroup('swiss', ['a', 'b', 'c', 'd'], { columns: POINTS })), qualifierId: qualifier!._id };
    const stage = fixture.reader.stageById(ids.stageId);
    await fixture.writer.updateStage(ids.stageId, { standingsConfig: { ...stage.standingsConfig!, hideRemoved: false } });
    for (const id of ['a', 'b']) await pot(fixture, ids, id, SNAKE_DRAW_BUCKET_FIRST);
    for (const id of ['c', 'd']) await pot(fixture, ids, id, SNAKE_DRAW_BUCKET_SECOND);
    const [m1, m2] = await fixture.addRound(ids.groupId, 0, [['a', 'b'], ['c', 'd']]);
    await fixture.play(m1!._id, [[13, 4]]);
    await fixture.play(m2!._id, [[13, 10]]);
    await StandingsCalculator.recalculateTournament(fixture.persistence, fixture.tournamentId);
    const before = writtenRows(fixture, ids.groupId);

    await change(fixture, ids);
    await StandingsCalculator.recalculateTournament(fixture.persistence, fixture.tournamentId);
    const after = writtenRows(fixture, ids.groupId);
    expect(after).not.toEqual(before);
    // Another reader object over the same database keeps no digests yet.
    expect(after).toEqual(StandingsCalculator.computeGroup(Object.create(fixture.reader), ids.groupId));
  });

  it.each([
    ['a missing group', (f: TournamentFixture) => StandingsCalculator.recalculateGroup(f.persistence, 'pel:nothing'), 'Group not found'],
    ['a missing stage', (f: TournamentFixture) => StandingsCalculator.recalculateStage(f.persistence, 'pel:nothing'), 'Stage not found'],
  ])('fails for %s', async (_case, recalculate, message) => {
    const fixture = await TournamentFixture.create();
    await expect(recalculate(fixture)).rejects.toThrow(message);
  });
});

describe('recalculation after transactions', () => {
  async function runningGroup() {
    const fixture = await TournamentFixture.create();
    const a = await fixture.addGroup('swiss', ['a', 'b', 'c', 'd'], { columns: POINTS });
    const b = await fixture.addGroup('swiss', ['e', 'f']);
    const matches = await fixture.addRound(a.groupId, 0, [['a', 'b'], ['c', 'd']]);
    await fixture.commit();
    return { fixture, groupA: a.groupId, groupB: b.groupId, matches };
  }

  it('writes only the rows a result changed, none outside its group, and makes no transaction', async () => {
    const { fixture, groupA, matches } = await runningGroup();
    const writes = watchStandingsWrites(fixture);
    await fixture.play(matches[0]!._id, [[13, 4]]);
    await fixture.commit();
    expect(writes.updated().sort()).toEqual(['a', 'b', 'c', 'd']);
    expect(rowsOf(fixture, groupA)[0]!.entryId).toBe('a');

    expect(fixture.persistence.createTransaction()).toEqual([]);
  });

  const TRIGGERS = [
    'REMOVE_ROUND', 'UPDATE_MATCH', 'ADD_MATCHES', 'PAUSE_ENTRY', 'UNPAUSE_ENTRY', 'DEACTIVATE_ENTRY', 'REACTIVATE_ENTRY',
    'ADD_ENTRIES', 'ASSIGN_ENTRIES', 'UPDATE_ENTRY_ASSIGNMENTS', 'UNASSIGN_ENTRIES', 'UPDATE_CHECK_IN_ORDER',
    'UPDATE_DRAW_ORDER', 'MOVE_ENTRY_TO_DISCIPLINE', 'UPDATE_STAGE', 'REPLACE_ENTRY_IN_DISCIPLINE',
  ];
  const QUIET = ['UPDATE_GROUP', 'ADD_ROUND', 'REMOVE_MATCHES', 'UPDATE_ENTRY_BUCKETS', 'UPDATE_STANDINGS'];
  it.each([...TRIGGERS.map((name) => [name, true] as const), ...QUIET.map((name) => [name, false] as const)])(
    'a transaction holding %s recalculates: %s, without console output',
    async (name, recalculates) => {
      const recalculate = vi.spyOn(StandingsCalculator, 'recalculateTournament').mockResolvedValue();
      const consoleLog = vi.spyOn(console, 'log');
      const transaction = { tournamentId: 't', changes: [{ change: 'UPDATE_TOURNAMENT' }, { change: name }] };
      await StandingsCalculator.recalculateFromTransaction(
        { reader: {} as never, writer: {} as never },
        transaction as unknown as Transaction,
      );
      expect(recalculate).toHaveBeenCalledTimes(recalculates ? 1 : 0);
      expect(consoleLog).not.toHaveBeenCalled();
    },
  );

  it('leaves the standings alone after a transaction of untriggering changes', async () => {
    const { fixture, groupA } = await runningGroup();
    const recalculate = vi.spyOn(StandingsCalculator, 'recalculateTournament');
    await fixture.writer.updateGroup(groupA, { options: { pointsForWin: 5 } });
    await fixture.commit();
    expect(recalculate).not.toHaveBeenCalled();
  });

  it('writes nothing when a recalculation changes no row', async () => {
    const { fixture } = await runningGroup();
    const writes = watchStandingsWrites(fixture);
    fixture.persistence.recalculateStandings();
    await fixture.persistence.standingsSettled();
    expect([writes.updated(), writes.removed()]).toEqual([[], []]);
  });

  it('runs overlapping recalculations one after the other, ending on the newest state', async () => {
    const { fixture, groupA, matches } = await runningGroup();
    const recalculate = vi.spyOn(StandingsCalculator, 'recalculateTournament');
    await fixture.play(matches[0]!._id, [[13, 4]]);
    fixture.persistence.createTransaction();
    await fixture.play(matches[1]!._id, [[2, 13]]);
    fixture.persistence.createTransaction();
    await fixture.writer.pauseEntry('a');
    fixture.persistence.createTransaction();
    await fixture.persistence.standingsSettled();
    expect(recalculate).toHaveBeenCalledTimes(2);
    expect(rowsOf(fixture, groupA).map((r) => [r.entryId, r.points, r.paused])).toEqual([
      ['d', 2, false],
      ['a', 2, true],
      ['b', 0, false],
      ['c', 0, false],
    ]);
  });

  it('keeps a waiting recalculation when a quiet transaction follows it', async () => {
    const { fixture, groupA, matches } = await runningGroup();
    await fixture.play(matches[0]!._id, [[13, 4]]);
    fixture.persistence.createTransaction();
    await fixture.play(matches[1]!._id, [[2, 13]]);
    fixture.persistence.createTransaction();
    await fixture.writer.updateGroup(groupA, { name: 'Pool A' });
    fixture.persistence.createTransaction();
    await fixture.persistence.standingsSettled();
    expect(rowsOf(fixture, groupA).find((r) => r.entryId === 'd')?.points).toBe(2);
  });
});

import type { Court, GroupId, Match, MatchAnnouncement } from '../../store/records/entities';
import { courtAssignmentId } from '../../store/records/ids';
import { createTournamentRecord } from '../../store/records/records';
import { FIXED_NOW, newMatch, openTestStore, player, team, type TestStore } from '../../store/testing/store-test-fixture';
import { StageManager } from '../stage-manager/stage-manager';
import { CourtManager } from './court-manager';

const NOW_ISO = new Date(FIXED_NOW).toISOString();

/** One discipline, one stage with two running groups G1 and G2, courts serving both. */
async function courtsFixture(announcement: MatchAnnouncement) {
  const store: TestStore = openTestStore();
  const { writer, reader } = store;
  const tid = store.db.tournamentId;
  await writer.addTournament(
    createTournamentRecord({ _id: tid, sport: 'petanque', options: { matchAnnouncement: announcement } as never }, NOW_ISO),
  );
  const discipline = await writer.addDiscipline(tid, { name: 'Singles', shortName: 'S', entryType: 'single' });
  const stage = await writer.addStage(tid, [discipline._id], {
    name: 'Swiss',
    tournamentMode: 'swiss',
    options: {},
    standingsConfig: {},
  });
  const groups: GroupId[] = [];
  for (const name of ['G1', 'G2']) {
    groups.push((await writer.addGroup(tid, [discipline._id], stage._id, { name, state: 'running' }))._id);
  }
  const manager = new CourtManager(store);

  let roundCount = 0;
  const addMatches = async (group: GroupId, pairs: string[][], startTime?: string) => {
    roundCount++;
    const round = await writer.addRound(tid, stage._id, group, 0, { index: 0 });
    const entries = pairs.flat().filter((id) => !reader.entryOrNullById(id));
    await writer.addEntriesToDiscipline(entries.map((id) => player(id)), tid, discipline._id, stage._id, group);
    const matches = await writer.addMatches(
      tid,
      stage._id,
      group,
      round._id,
      round.order,
      pairs.map((pair, i) => newMatch(`${group}-r${roundCount}m${i}`, pair)),
    );
    if (startTime) await writer.updateMatch(matches[0]!._id, { state: 'played', startTime });
    return matches.filter((m) => !startTime || m !== matches[0]).map((m) => m._id);
  };
  const serve = async (courts: Court[], groupIds: GroupId[], active = true) =>
    writer.saveCourtAssignments(
      courts.map((court) => ({
        _id: courtAssignmentId(court._id, tid),
        tournamentId: tid,
        courtId: court._id,
        disciplineIds: [discipline._id],
        groupIds,
        active,
      })),
    );
  await manager.addCourts(tid, 2);
  const courts = reader.courtsByTournament(tid);
  await serve(courts, groups);
  const onCourt = (n: number) => reader.activeMatchByCourt(tid, courts[n - 1]!._id)?.matchId;
  const match = (id: string): Match => reader.matchById(id);
  return { store, tid, groups, manager, courts, addMatches, serve, onCourt, match, stageId: stage._id };
}

/** Stands in for the group's mode drawing ahead. */
const preDrawWith = (draw: (groupId: GroupId) => Promise<Match[]>) =>
  vi.spyOn(StageManager.prototype, 'preDrawMatch').mockImplementation(draw);

afterEach(() => vi.restoreAllMocks());

describe('CourtManager.assignMatches', () => {
  it('spreads equally waiting groups over the free courts by rotation', async () => {
    const f = await courtsFixture('manual');
    const [g1, g2] = f.groups as [GroupId, GroupId];
    const [a] = await f.addMatches(g1, [['a1', 'a2'], ['a3', 'a4']]);
    const [b] = await f.addMatches(g2, [['b1', 'b2']]);
    expect(await f.manager.assignMatches(f.tid)).toEqual([]);
    expect([f.onCourt(1), f.onCourt(2)]).toEqual([a, b]);
    // Manual announcement plans the matches without a start time.
    expect([f.match(a!).state, f.match(a!).startTime]).toEqual(['planned', undefined]);
  });

  it.each([
    ['automatic', ['G1', 'G2'], 'running'],
    ['manual', ['G1', 'G1'], 'planned'],
  ] as const)('with %s announcement the least recently started group goes first (%j)', async (mode, served, state) => {
    const f = await courtsFixture(mode);
    const [g1, g2] = f.groups as [GroupId, GroupId];
    await f.addMatches(g1, [['a0', 'a9'], ['a1', 'a2'], ['a3', 'a4']], '2026-05-01T10:00:00.000Z');
    await f.addMatches(g2, [['b0', 'b9'], ['b1', 'b2']], '2026-05-01T10:05:00.000Z');
    await f.manager.assignMatches(f.tid);
    const names = [1, 2].map((n) => f.store.reader.groupById(f.match(f.onCourt(n)!).groupId).name);
    expect(names).toEqual(served);
    expect(f.match(f.onCourt(1)!).state).toBe(state);
  });

  it('leaves a court free when its assignment is inactive or lists one group that is not running', async () => {
    const f = await courtsFixture('automatic');
    const [g1, g2] = f.groups as [GroupId, GroupId];
    await f.addMatches(g1, [['a1', 'a2']]);
    await f.store.writer.updateGroup(g2, { state: 'planned' });
    await f.serve([f.courts[0]!], [g1], false);
    await f.serve([f.courts[1]!], [g2]);
    const free = await f.manager.assignMatches(f.tid);
    expect(free.map((c) => c.name)).toEqual(['1', '2']);
  });

  it('skips matches of paused members and of entries already on a court', async () => {
    const f = await courtsFixture('automatic');
    const [g1] = f.groups as [GroupId];
    await f.store.writer.addEntries([player('t1'), player('t2'), team('t1_t2', ['t1', 't2'])]);
    await f.store.writer.pauseEntry('t2');
    const [teamMatch, first, again, last] = await f.addMatches(g1, [
      ['t1_t2', 'a1'],
      ['a2', 'a3'],
      ['a3', 'a4'],
      ['a5', 'a6'],
    ]);
    await f.store.writer.updateMatch(teamMatch!, { entryIds: ['t1', 't2', 'a1'] });
    await f.manager.assignMatches(f.tid);
    expect([f.onCourt(1), f.onCourt(2)]).toEqual([first, last]);
    expect(f.match(again!).state).toBe('open');
  });

  it('clears finished matches with their calls and pre-draws a group at most once per run', async () => {
    const drawn: GroupId[] = [];
    const f = await courtsFixture('automatic');
    preDrawWith(async (groupId) => {
      drawn.push(groupId);
      return [];
    });
    const [g1] = f.groups as [GroupId];
    await f.serve(f.courts, [g1]);
    const [m] = await f.addMatches(g1, [['a1', 'a2']]);
    await f.manager.assignMatches(f.tid);
    await f.store.writer.reannounce('a1', m!);
    await f.store.writer.updateMatch(m!, { state: 'played' });
    drawn.length = 0;
    const free = await f.manager.assignMatches(f.tid);
    expect(free).toHaveLength(2);
    expect(drawn).toEqual([g1]);
    expect(f.store.reader.reannouncementsByMatch(m!).every((r) => !r.active)).toBe(true);
  });

  it('places the first playable open match a pre-draw creates', async () => {
    const f = await courtsFixture('manual');
    preDrawWith(async (groupId) => (await f.addMatches(groupId, [['d1', 'd2']])).map((id) => f.match(id)));
    await f.serve(f.courts, [f.groups[0]!]);
    // The second court's pre-drawn match waits: its players are on the first court.
    expect(await f.manager.assignMatches(f.tid)).toHaveLength(1);
    expect(f.match(f.onCourt(1)!).entryIds).toEqual(['d1', 'd2']);
  });
});

describe('CourtManager manual placement', () => {
  it('sends the busy court match back to open when placing a match that is not on a court', async () => {
    const f = await courtsFixture('manual');
    const [a, b] = await f.addMatches(f.groups[0]!, [['a1', 'a2'], ['a3', 'a4']]);
    await f.manager.assignMatch(f.tid, a!, f.courts[0]!._id);
    await f.manager.assignMatch(f.tid, b!, f.courts[0]!._id);
    expect(f.onCourt(1)).toBe(b);
    expect(f.match(a!).state).toBe('open');
  });

  it.each([
    ['automatic', true, 'running'],
    ['manual', true, 'running'],
    ['manual', false, 'planned'],
  ] as const)('re-placing on its own court under %s announcement (announced %s) leaves it %s', async (mode, announced, state) => {
    const f = await courtsFixture(mode);
    const [a] = await f.addMatches(f.groups[0]!, [['a1', 'a2']]);
    await f.store.writer.addActiveMatch(f.courts[0]!._id, a!, announced);
    await f.store.writer.updateMatch(a!, { startTime: announced ? '2026-05-01T09:00:00.000Z' : null });
    await f.manager.assignMatch(f.tid, a!, f.courts[0]!._id);
    expect(f.onCourt(1)).toBe(a);
    expect(f.match(a!).state).toBe(state);
    expect(f.match(a!).startTime).toBe(state === 'running' ? NOW_ISO : undefined);
  });

  it('swaps two placed matches keeping their announced flags, with a new start time for announced ones', async () => {
    const f = await courtsFixture('manual');
    const [a, b] = await f.addMatches(f.groups[0]!, [['a1', 'a2'], ['a3', 'a4']]);
    await f.store.writer.addActiveMatch(f.courts[0]!._id, a!, true);
    await f.store.writer.updateMatch(a!, { startTime: '2026-05-01T09:00:00.000Z' });
    await f.store.writer.addActiveMatch(f.courts[1]!._id, b!, false);
    await f.manager.assignMatch(f.tid, a!, f.courts[1]!._id);
    expect([f.onCourt(1), f.onCourt(2)]).toEqual([b, a]);
    expect([f.match(a!).state, f.match(a!).startTime]).toEqual(['running', NOW_ISO]);
    expect(f.match(b!).state).toBe('planned');
  });
});

describe('CourtManager courts and assignments', () => {
  it('numbers new courts after the existing ones unless an offset is given', async () => {
    const f = await courtsFixture('manual');
    await f.manager.addCourts(f.tid, 2);
    await f.manager.addCourts(f.tid, 3);
    await f.manager.addCourts(f.tid, 1, 20);
    await f.manager.addCourts(f.tid, 0);
    expect(f.store.reader.courtsByTournament(f.tid).map((c) => [c.number, c.name])).toEqual(
      [1, 2, 3, 4, 5, 6, 7, 21].map((n) => [n, String(n)]),
    );
  });

  it('sends unannounced matches of groups a court no longer serves back to open; running ones stay', async () => {
    const f = await courtsFixture('manual');
    const [g1, g2] = f.groups as [GroupId, GroupId];
    const [a, b] = await f.addMatches(g1, [['a1', 'a2'], ['a3', 'a4']]);
    await f.store.writer.addActiveMatch(f.courts[0]!._id, a!, false);
    await f.store.writer.addActiveMatch(f.courts[1]!._id, b!, true);
    await f.serve(f.courts, [g2]);
    await f.manager.applyCourtAssignments(f.store.reader.courtsByTournament(f.tid).map((c) => f.store.reader.courtAssignmentById(f.tid, c._id)!));
    expect([f.onCourt(1), f.onCourt(2)]).toEqual([undefined, b]);
    expect(f.match(a!).state).toBe('open');
  });

  it('ensures courts serving every discipline with the groups of its latest stage', async () => {
    const f = await courtsFixture('manual');
    await f.manager.ensureCourts(f.tid, 3);
    const assignments = [...f.store.reader.courtAssignmentsByTournament(f.tid).values()];
    expect(assignments).toHaveLength(3);
    expect(assignments.every((a) => a.active && a.groupIds.join() === f.groups.join())).toBe(true);
  });

  it('moves every court to a started stage, replacing the older groups of its disciplines', async () => {
    const f = await courtsFixture('automatic');
    const [a] = await f.addMatches(f.groups[0]!, [['a1', 'a2']]);
    await f.manager.assignMatches(f.tid);
    const disciplineId = f.store.reader.stageById(f.stageId).disciplineIds;
    const next = await f.store.writer.addStage(f.tid, disciplineId, { name: 'KO', tournamentMode: 'elimination', options: {}, standingsConfig: {} });
    const group = await f.store.writer.addGroup(f.tid, disciplineId, next._id, { name: 'A' });
    await f.manager.moveCourtsToStage(next._id);
    expect(f.onCourt(1)).toBeUndefined();
    expect(f.match(a!).state).toBe('open');
    for (const court of f.courts) {
      expect(f.store.reader.courtAssignmentById(f.tid, court._id)?.groupIds).toEqual([group._id]);
    }
  });
});

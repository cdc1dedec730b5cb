import * as C from './changes';
import type { Change } from './changes';
import {
  newMatch,
  openTestStore,
  player,
  seedTournament,
  team,
  type TestStore,
} from '../testing/store-test-fixture';

const apply = (store: TestStore, change: Change) => store.changeHandler.applyChange(change);

describe('apply handlers', () => {
  let store: TestStore;
  let seed: Awaited<ReturnType<typeof seedTournament>>;

  beforeEach(async () => {
    store = openTestStore();
    seed = await seedTournament(store);
  });

  it('REMOVE_GROUP of the middle group: its entries leave it keeping order, assignments drop it, the rest renumber', async () => {
    const { writer, db, reader } = store;
    const { tid, discipline, stage } = seed;
    const b = await writer.addGroup(tid, [discipline._id], stage._id, { name: 'B' });
    const c = await writer.addGroup(tid, [discipline._id], stage._id, { name: 'C' });
    await writer.updateEntryAssignments(['p1', 'p2'], stage._id, b._id, false);
    const ordersBefore = reader.entryAssignmentsByGroup(b._id).map((r) => r.order);
    await writer.addCourts([{ _id: 'c1', number: 1, name: '1' }]);
    await writer.saveCourtAssignments([
      {
        _id: `c1_${tid}`,
        tournamentId: tid,
        courtId: 'c1',
        active: true,
        disciplineIds: [],
        groupIds: [b._id, c._id],
      },
    ]);

    await writer.removeGroup(b._id);

    expect(reader.groupsByStage(stage._id).map((g) => [g.name, g.order])).toEqual([
      ['COMMON-QUALIFICATION', 0],
      ['C', 1],
    ]);
    const moved = ['p1', 'p2'].map((id) => reader.assignmentByEntryAndStageId(id, stage._id));
    expect(moved.map((r) => r.groupId)).toEqual([undefined, undefined]);
    expect(moved.map((r) => r.order)).toEqual(ordersBefore);
    expect(db.courts.getAssignmentByCourtId(tid, 'c1')!.groupIds).toEqual([c._id]);
  });

  it.each([
    ['ASSIGN_ENTRIES with replaceOrder gives 1, 2, 3', true, 'assign', [1, 2, 3]],
    ['UPDATE_ENTRY_ASSIGNMENTS with replaceOrder gives 0, 1, 2', true, 'update', [0, 1, 2]],
  ])('%s', async (_name, replaceOrder, kind, orders) => {
    const { writer, reader } = store;
    const { tid, discipline, stage, group } = seed;
    const stage2 = await writer.addStage(tid, [discipline._id], {
      name: 'Second',
      tournamentMode: 'elimination',
      options: {},
      standingsConfig: {},
    });
    const ids = ['p3', 'p1', 'p2'];
    if (kind === 'assign')
      await writer.assignEntries(ids, tid, discipline._id, stage2._id, undefined, replaceOrder);
    else await writer.updateEntryAssignments(ids, stage._id, group._id, replaceOrder);
    const target = kind === 'assign' ? stage2._id : stage._id;
    expect(ids.map((id) => reader.assignmentByEntryAndStageId(id, target).order)).toEqual(orders);
  });

  it('ASSIGN_ENTRIES without replaceOrder continues after the highest order, and after 0 starts at 1', async () => {
    const { writer, reader } = store;
    const { tid, discipline, stage } = seed;
    expect(reader.assignments(tid).map((r) => r.order)).toEqual([1, 2, 3, 4]);
    await writer.addEntries([player('p5'), player('p6')]);
    await writer.assignEntries(['p5', 'p6'], tid, discipline._id, stage._id);
    expect(reader.assignments(tid).map((r) => r.order)).toEqual([1, 2, 3, 4, 5, 6]);

    const fresh = openTestStore({}, 'pel:OTHER');
    const other = await seedTournament(fresh, ['q1']);
    await fresh.writer.updateAssignmentOrder(['q1'], other.discipline._id, other.stage._id);
    await fresh.writer.addEntries([player('q2')]);
    await fresh.writer.assignEntries(['q2'], other.tid, other.discipline._id, other.stage._id);
    expect(fresh.reader.assignments(other.tid).map((r) => [r.entryId, r.order])).toEqual([
      ['q1', 0],
      ['q2', 1],
    ]);
  });

  it('ASSIGN_ENTRIES of an entry already related to the stage only moves it to the group', async () => {
    const { writer, reader } = store;
    const { tid, discipline, stage } = seed;
    const b = await writer.addGroup(tid, [discipline._id], stage._id, { name: 'B' });
    await writer.assignEntries(['p2'], tid, discipline._id, stage._id, b._id);
    expect(reader.assignmentByEntryAndStageId('p2', stage._id)).toMatchObject({
      groupId: b._id,
      order: 2,
    });
    expect(reader.assignments(tid)).toHaveLength(4);
  });

  it('UNASSIGN_ENTRIES of a player also removes the relation of its team; REMOVE_ENTRY of the player keeps it', async () => {
    const { writer, reader } = store;
    const { tid } = seed;
    const doubles = await writer.addDiscipline(tid, {
      name: 'Doubles',
      shortName: 'D',
      entryType: 'byp',
    });
    const stage = await writer.addStage(tid, [doubles._id], {
      name: 'D',
      tournamentMode: 'swiss',
      options: {},
      standingsConfig: {},
    });
    await writer.addEntriesToDiscipline([team('p1_p2', ['p1', 'p2'])], tid, doubles._id, stage._id);
    await writer.assignEntries(['p1'], tid, doubles._id, stage._id);
    expect(reader.assignmentsByDiscipline(doubles._id)).toHaveLength(2);

    await writer.removeEntry('p1');
    expect(reader.assignmentsByDiscipline(doubles._id).map((r) => r.entryId)).toEqual(['p1_p2']);

    await writer.unassignEntries(['p2'], doubles._id);
    expect(reader.assignmentsByDiscipline(doubles._id)).toEqual([]);
  });

  it('reannouncements: nothing without an active match; calls append; clearing marks them and keeps them', async () => {
    const { writer, reader, db } = store;
    const { tid, stage, group, round } = seed;
    await writer.addMatches(tid, stage._id, group._id, round._id, 0, [
      newMatch('m1', ['p1', 'p2']),
    ]);
    await writer.reannounce('p1', 'm1');
    expect(db.reannouncements.findOne('m1', 'p1')).toBeUndefined();

    await writer.addCourts([{ _id: 'c1', number: 1, name: '1' }]);
    await writer.addActiveMatch('c1', 'm1', true);
    for (let i = 0; i < 3; i++) await writer.reannounce('p1', 'm1');
    expect(db.reannouncements.findOne('m1', 'p1')).toMatchObject({
      _id: 'm1_p1',
      active: true,
      groupId: group._id,
    });
    expect(db.reannouncements.findOne('m1', 'p1')!.reannouncements).toHaveLength(3);

    await writer.clearReannouncements('p1', 'm1');
    const cleared = db.reannouncements.findOne('m1', 'p1')!;
    expect(cleared.active).toBe(false);
    expect(cleared.reannouncements.map((r) => r.cleared)).toEqual([true, true, true]);
    expect(reader.reannouncementsByTournament(tid)).toEqual([]);

    await writer.reannounce('p1', 'm1');
    expect(db.reannouncements.findOne('m1', 'p1')!.reannouncements.map((r) => r.cleared)).toEqual([
      true,
      true,
      true,
      false,
    ]);
  });

  it('ANNOUNCE_MATCHES without an active match sets only state and start time; UNANNOUNCE removes the start', async () => {
    const { writer, reader } = store;
    const { tid, stage, group, round } = seed;
    await writer.addMatches(tid, stage._id, group._id, round._id, 0, [
      newMatch('m1', ['p1', 'p2']),
    ]);
    await writer.announceMatches(['m1']);
    expect(reader.matchById('m1')).toMatchObject({
      state: 'running',
      startTime: '2026-05-01T18:30:00.000Z',
    });
    expect(reader.activeMatchesByTournament(tid)).toEqual([]);
    await writer.unannounceMatches(['m1']);
    expect(reader.matchById('m1').state).toBe('planned');
    expect('startTime' in reader.matchById('m1')).toBe(false);
  });

  it('UPDATE_TOURNAMENT_OPTIONS keeps every other option', async () => {
    const { writer, reader } = store;
    const before = { ...reader.tournamentById(seed.tid).options };
    await writer.updateTournamentOptions(seed.tid, { matchAnnouncement: 'manual' });
    expect(reader.tournamentById(seed.tid).options).toEqual({
      ...before,
      matchAnnouncement: 'manual',
    });
  });

  it('MOVE_ENTRY_TO_DISCIPLINE moves standings rows only when a group is given', async () => {
    const { writer, db } = store;
    const { tid, discipline, stage, group } = seed;
    const other = await writer.addDiscipline(tid, {
      name: 'Other',
      shortName: 'O',
      entryType: 'single',
    });
    const otherStage = await writer.addStage(tid, [other._id], {
      name: 'O',
      tournamentMode: 'swiss',
      options: {},
      standingsConfig: {},
    });
    const otherGroup = await writer.addGroup(tid, [other._id], otherStage._id, { name: 'O' });
    const row = {
      _id: `${group._id}_p1`,
      entryId: 'p1',
      tournamentId: tid,
      stageId: stage._id,
      disciplineId: discipline._id,
      groupId: group._id,
      order: 0,
    };
    await writer.updateStandings(group._id, [row]);

    await writer.moveEntryToDiscipline('p1', discipline._id, stage._id, other._id, otherStage._id);
    expect(db.standings.findByGroup(group._id)).toHaveLength(1);
    expect(db.entries.directAssignmentByEntryIdAndDiscipline(tid, 'p1', other._id)).toMatchObject({
      stageId: otherStage._id,
      order: 5,
    });

    await writer.moveEntryToDiscipline(
      'p2',
      discipline._id,
      stage._id,
      other._id,
      otherStage._id,
      otherGroup._id,
    );
    await writer.updateStandings(group._id, [
      row,
      { ...row, _id: `${group._id}_p2`, entryId: 'p2' },
    ]);
    await apply(
      store,
      C.MOVE_ENTRY_TO_DISCIPLINE.create(
        'p2',
        discipline._id,
        stage._id,
        other._id,
        otherStage._id,
        otherGroup._id,
      ),
    );
    expect(db.standings.findByGroup(otherGroup._id).map((r) => r.entryId)).toEqual(['p2']);
  });

  it('REPLACE_ENTRY_IN_DISCIPLINE renames the first occurrence of the old id in every opponent name', async () => {
    const { writer, db, reader } = store;
    const { tid, discipline, stage, group, round } = seed;
    await writer.addEntries([player('p9')]);
    const row = (entryId: string, opponents?: Record<string, unknown>) => ({
      _id: `${group._id}_${entryId}`,
      entryId,
      tournamentId: tid,
      stageId: stage._id,
      disciplineId: discipline._id,
      groupId: group._id,
      order: 0,
      ...(opponents ? { opponents } : {}),
    });
    await writer.updateStandings(group._id, [row('p1'), row('p2', { p1: 1, p1_p3: 2, p4: 3 })]);
    await writer.addMatches(tid, stage._id, group._id, round._id, 0, [
      { ...newMatch('m1', [['p1', 'p3'], 'p2']), confirmations: [['p1']] },
    ]);

    await writer.replaceEntryInDiscipline(discipline._id, 'p1', 'p9');

    expect(db.standings.findByEntryAndStage('p2', stage._id)!.opponents).toEqual({
      p9: 1,
      p9_p3: 2,
      p4: 3,
    });
    expect(db.standings.findByEntryAndStage('p9', stage._id)!._id).toBe(`${group._id}_p9`);
    expect(reader.matchById('m1')).toMatchObject({
      entries: [['p9', 'p3'], 'p2'],
      confirmations: [['p9']],
    });
    expect(reader.matchById('m1').entryIds).toContain('p9');
    expect(reader.assignmentByEntryAndStageId('p9', stage._id)).toMatchObject({
      order: 1,
      groupId: group._id,
    });
  });

  it('MARK_ENTRY without a colour removes colour, public and glow', async () => {
    const { writer, reader } = store;
    await writer.markParticipant('p1', 'red', true, true);
    expect(reader.entryById('p1')).toMatchObject({
      color: 'red',
      colorPublic: true,
      colorGlow: true,
    });
    await writer.markParticipant('p1', undefined, true, true);
    const entry = reader.entryById('p1');
    expect(['color', 'colorPublic', 'colorGlow'].filter((m) => m in entry)).toEqual([]);
  });

  it('DEACTIVATE_ENTRY deactivates only the relation inserted first', async () => {
    const { writer, reader } = store;
    const { tid, discipline } = seed;
    const stage2 = await writer.addStage(tid, [discipline._id], {
      name: 'Second',
      tournamentMode: 'elimination',
      options: {},
      standingsConfig: {},
    });
    await writer.assignEntries(['p1'], tid, discipline._id, stage2._id);
    await writer.deactivateEntry('p1', discipline._id);
    expect(reader.directAssignmentsByEntryId(tid, 'p1').map((r) => r.deactivated)).toEqual([
      true,
      undefined,
    ]);
  });

  it('MARK_DISCIPLINES_PAID with an unknown discipline saves no payment', async () => {
    const { reader } = store;
    await expect(
      apply(
        store,
        C.MARK_DISCIPLINES_PAID.create('p1', [
          { disciplineId: seed.discipline._id, paid: true },
          { disciplineId: 'gone', paid: true },
        ]),
      ),
    ).rejects.toThrow('Discipline not found: gone');
    expect(reader.entryFeePaymentByPlayerAndDiscipline('p1', seed.discipline._id)).toBeUndefined();
  });

  it.each([
    ['UPDATE_DISCIPLINE', C.UPDATE_DISCIPLINE.create('x', {}), 'Discipline not found'],
    ['UPDATE_GROUP', C.UPDATE_GROUP.create('x', {}), 'Group not found'],
    ['UPDATE_ROUND', C.UPDATE_ROUND.create('x', {}), 'Round not found'],
    ['UPDATE_STAGE', C.UPDATE_STAGE.create('x', {}), 'Stage not found'],
    ['UPDATE_MATCH', C.UPDATE_MATCH.create('x', {}), 'Match x not found'],
    ['PAUSE_ENTRY', C.PAUSE_ENTRY.create('x'), 'Entry (x) not found'],
    ['ADD_ENTRY', C.ADD_ENTRY.create(player('p1')), 'Entry (p1) already exists'],
    ['REMOVE_GROUP', C.REMOVE_GROUP.create('x'), 'Group not found'],
    [
      'ADD_PRE_REGISTRATION',
      C.ADD_PRE_REGISTRATION.create(['x'], 'pel:TESTTOURNAMENT', 'd'),
      'Entry not found',
    ],
    [
      'UPDATE_TOURNAMENT',
      C.UPDATE_TOURNAMENT.create('pel:OTHER', {}),
      'Tournament not found (pel:TESTTOURNAMENT)',
    ],
    ['SAVE_COURTS', C.SAVE_COURTS.create([{ _id: 'c9', name: 'x' }]), null],
  ])('%s on a missing record', async (_name, change, message) => {
    if (message) await expect(apply(store, change)).rejects.toThrow(message);
    else await expect(apply(store, change)).resolves.toBeUndefined();
  });

  it('a standings row saved with a removal goes in without that member and keeps its hash stable', async () => {
    const { writer, db } = store;
    const { tid, stage, discipline, group } = seed;
    const row = {
      _id: `${group._id}_p1`,
      entryId: 'p1',
      tournamentId: tid,
      stageId: stage._id,
      disciplineId: discipline._id,
      groupId: group._id,
      order: 0,
      paused: undefined,
      hash: 'h',
    };
    await writer.updateStandings(group._id, [row]);
    expect('paused' in db.standings.findByGroup(group._id)[0]!).toBe(false);
    await writer.updateStandings(group._id, [{ ...row, paused: true, hash: 'h2' }]);
    await writer.updateStandings(group._id, [{ ...row, hash: 'h3' }]);
    expect('paused' in db.standings.findByGroup(group._id)[0]!).toBe(false);
  });

  it('an id that arrives as a query object matches nothing', async () => {
    const { writer, reader } = store;
    await writer.addMatches(seed.tid, seed.stage._id, seed.group._id, seed.round._id, 0, [
      newMatch('m1', ['p1', 'p2']),
    ]);
    const query = { $ne: null } as never;
    await apply(store, C.REMOVE_GROUP_DATA.create(query));
    await apply(store, C.UNASSIGN_ENTRIES.create(['p1'], query));
    await apply(store, C.REMOVE_MATCHES.create([query]));
    expect(reader.matchesByGroup(seed.group._id)).toHaveLength(1);
    expect(reader.roundsByGroup(seed.group._id)).toHaveLength(1);
    expect(reader.assignments(seed.tid)).toHaveLength(4);
  });

  it('a stored ADD_MATCHES whose records carry $loki and meta replays like one without them', async () => {
    const { reader } = store;
    const { tid, stage, group, round } = seed;
    const match = {
      ...newMatch('m1', ['p1', 'p2']),
      tournamentId: tid,
      stageId: stage._id,
      groupId: group._id,
      roundId: round._id,
      roundOrder: 0,
      order: 0,
    };
    await apply(store, {
      change: 'ADD_MATCHES',
      matches: [{ ...match, $loki: 99, meta: { revision: 3 } }],
    } as Change);
    await apply(store, C.ADD_MATCHES.create([{ ...match, _id: 'm2', $loki: 99 } as never]));
    expect(reader.matchesByRound(round._id).map((m) => m._id)).toEqual(['m1', 'm2']);
    expect(reader.matchById('m1')['meta']).toBeUndefined();
  });
});

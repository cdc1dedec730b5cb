import type { Change } from '../changes/changes';
import { createTournamentRecord, initialMatchState } from '../records/records';
import {
  newMatch,
  openTestStore,
  player,
  seedTournament,
  team,
  type TestStore,
} from '../testing/store-test-fixture';

/** Records every change the writer hands to the change handler. */
function recordChanges(store: TestStore): string[] {
  const names: string[] = [];
  const apply = store.changeHandler.applyChange.bind(store.changeHandler);
  store.changeHandler.applyChange = (change: Change, log?: boolean) => {
    names.push(change.change);
    return apply(change, log);
  };
  return names;
}

describe('TournamentWriter', () => {
  let store: TestStore;
  let seed: Awaited<ReturnType<typeof seedTournament>>;

  beforeEach(async () => {
    store = openTestStore();
    seed = await seedTournament(store);
  });

  it.each([
    [
      'an unknown discipline',
      (s: TestStore) => s.writer.updateDiscipline('x', {}),
      'ID Validation failed: disciplineId (x) not found',
    ],
    [
      'an unknown entry in a list',
      (s: TestStore) => s.writer.unassignEntries(['p1', 'zz'], 'd'),
      'ID Validation failed: entryId (zz) not found',
    ],
    [
      'an unknown court',
      (s: TestStore) => s.writer.removeCourts(['c9']),
      'ID Validation failed: courtId (c9) not found',
    ],
    [
      'another tournament',
      (s: TestStore) => s.writer.updateTournament('pel:OTHER', {}),
      'Tournament not found (pel:TESTTOURNAMENT)',
    ],
    [
      'a team with a missing member',
      (s: TestStore) => s.writer.addEntries([player('p7'), team('p7_zz', ['p7', 'zz'])]),
      'ID Validation failed: entry (p7_zz) references missing player (zz)',
    ],
    [
      'no discipline id',
      (s: TestStore) => s.writer.addEntriesToDiscipline([], 'pel:TESTTOURNAMENT', ''),
      'Discipline () not found',
    ],
    [
      'no match id',
      (s: TestStore) => s.writer.addActiveMatch('c1', '', false),
      'Match () not found',
    ],
  ])('refuses %s before applying anything', async (_name, operation, message) => {
    const names = recordChanges(store);
    await expect(operation(store)).rejects.toThrow(message);
    expect(names).toEqual([]);
  });

  it('adds team entries to a single discipline, then fails with the fit message', async () => {
    const { writer, reader } = store;
    await expect(
      writer.addEntriesToDiscipline([team('p1_p2', ['p1', 'p2'])], seed.tid, seed.discipline._id),
    ).rejects.toThrow(
      `None of the entries fits the entry type (single) of discipline ${seed.discipline._id}`,
    );
    expect(reader.entryById('p1_p2')).toBeDefined();
  });

  it('adds entries once: ids already stored or met earlier in the list are left out', async () => {
    const names = recordChanges(store);
    await store.writer.addEntries([
      player('p5', 'First'),
      player('p5', 'Second'),
      player('p1', 'Again'),
    ]);
    expect(store.reader.entryById('p5')).toMatchObject({ firstName: 'First' });
    await store.writer.addEntries([player('p1')]);
    expect(names).toEqual(['ADD_ENTRIES']);
  });

  it('always creates planned stages and counts orders instead of renumbering', async () => {
    const { writer, reader } = store;
    const stage = await writer.addStage(seed.tid, [seed.discipline._id], {
      name: 'KO',
      state: 'running',
      tournamentMode: 'elimination',
      options: {},
      standingsConfig: {},
    });
    expect(stage).toMatchObject({ state: 'planned', order: 1 });
    const d2 = await writer.addDiscipline(seed.tid, {
      name: 'B',
      shortName: 'B',
      entryType: 'single',
    });
    await writer.addDiscipline(seed.tid, { name: 'C', shortName: 'C', entryType: 'single' });
    await writer.deleteDiscipline(seed.discipline._id);
    const d4 = await writer.addDiscipline(seed.tid, {
      name: 'D',
      shortName: 'D',
      entryType: 'single',
    });
    expect([d2.order, d4.order]).toEqual([1, 2]);
    expect(reader.disciplinesByTournament(seed.tid).map((d) => d.order)).toEqual([1, 2, 2]);
  });

  it('numbers matches after those of the round and lets the records keep their own members', async () => {
    const { writer } = store;
    const { tid, stage, group, round } = seed;
    const names = recordChanges(store);
    expect(await writer.addMatches(tid, stage._id, group._id, round._id, 0, [])).toEqual([]);
    expect(names).toEqual([]);
    await writer.addMatches(tid, stage._id, group._id, round._id, 0, [
      newMatch('m1', ['p1', 'p2']),
      newMatch('m2', ['p3', 'p4']),
    ]);
    const added = await writer.addMatches(tid, stage._id, group._id, round._id, 3, [
      newMatch('m3', ['p1']),
      newMatch('m4', ['p2']),
      { ...newMatch('m5', ['p3']), order: 40 },
    ]);
    expect(added.map((m) => [m.order, m.roundOrder])).toEqual([
      [2, 3],
      [3, 3],
      [40, 3],
    ]);
  });

  it('updateMatches takes the _id out of each given record', async () => {
    const { writer, reader } = store;
    await writer.addMatches(seed.tid, seed.stage._id, seed.group._id, seed.round._id, 0, [
      newMatch('m1', ['p1', 'p2']),
    ]);
    const records = [{ _id: 'm1', state: 'played' as const }];
    await writer.updateMatches(records);
    expect(records).toEqual([{ state: 'played' }]);
    expect(reader.matchById('m1').state).toBe('played');
  });

  it('updateStandings writes only removed and changed rows', async () => {
    const { writer } = store;
    const { tid, stage, discipline, group } = seed;
    const row = (entryId: string, hash: string) => ({
      _id: `${group._id}_${entryId}`,
      entryId,
      tournamentId: tid,
      stageId: stage._id,
      disciplineId: discipline._id,
      groupId: group._id,
      order: 0,
      hash,
    });
    await writer.updateStandings(group._id, [row('p1', 'a'), row('p2', 'b')]);
    const names = recordChanges(store);
    await writer.updateStandings(group._id, [row('p1', 'a'), row('p2', 'b')]);
    await writer.updateStandings(group._id, []);
    expect(names).toEqual([]);
    await writer.updateStandings(group._id, [row('p1', 'a')]);
    expect(names).toEqual(['REMOVE_STANDINGS']);
    await writer.updateStandings(group._id, [row('p1', 'changed')]);
    expect(names).toEqual(['REMOVE_STANDINGS', 'UPDATE_STANDINGS']);
  });

  it('marks disciplines paid only where the stored value differs', async () => {
    const { writer } = store;
    await writer.markDisciplinesAsPaid(seed.tid, 'p1', [
      { disciplineId: seed.discipline._id, paid: true },
    ]);
    const names = recordChanges(store);
    await writer.markDisciplinesAsPaid(seed.tid, 'p1', [
      { disciplineId: seed.discipline._id, paid: true },
    ]);
    expect(names).toEqual([]);
    expect(
      store.reader.entryFeePaymentByPlayerAndDiscipline('p1', seed.discipline._id),
    ).toMatchObject({ _id: `p1_${seed.discipline._id}`, paid: true });
  });

  it('removeActiveMatch clears every entry with open calls, then frees the court', async () => {
    const { writer, reader } = store;
    await writer.addMatches(seed.tid, seed.stage._id, seed.group._id, seed.round._id, 0, [
      newMatch('m1', ['p1', 'p2']),
    ]);
    await writer.addCourts([{ _id: 'c1', number: 1, name: '1' }]);
    await writer.addActiveMatch('c1', 'm1', false);
    expect(reader.matchById('m1').state).toBe('planned');
    await writer.reannounce('p1', 'm1');
    await writer.reannounce('p2', 'm1');
    const names = recordChanges(store);
    await writer.removeActiveMatch(seed.tid, 'c1');
    expect(names).toEqual([
      'CLEAR_REANNOUNCEMENTS',
      'CLEAR_REANNOUNCEMENTS',
      'REMOVE_ACTIVE_MATCHES',
    ]);
    expect(reader.activeMatchByCourt(seed.tid, 'c1')).toBeUndefined();
  });

  it('removeEntry never fails; an unknown id is written to the console', async () => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    await expect(store.writer.removeEntry('nobody')).resolves.toBeUndefined();
    expect(errors).toHaveBeenCalledWith('Failed to remove entry: nobody');
    errors.mockRestore();
  });
});

describe('new records', () => {
  it('a tournament gets its creation values; 0 planned courts become 1', () => {
    const t = createTournamentRecord(
      { _id: 'pel:X', sport: 'petanque', numTablesPlanned: 0 },
      '2024-05-01T18:30:00.000Z',
    );
    expect(t).toMatchObject({
      name: '',
      description: '',
      numTablesPlanned: 1,
      state: 'planned',
      entryFee: false,
      adminIds: [],
      createdAt: '2024-05-01T18:30:00.000Z',
    });
    expect(t.options).toEqual({
      vbdAppEnabled: false,
      appCheckInAllowed: false,
      disableSingleDisciplineCheckInMode: false,
      shareOnResultPage: false,
      multiDisciplineTournament: false,
      matchAnnouncement: 'automatic',
      activeMatchSize: 'normal',
      longMatchIndicatorEnabled: true,
      longMatchIndicatorThreshold: 0,
      preRegistration: false,
      preRegistrationPublicWaitlist: false,
    });
  });

  it.each([
    [['e1'], 'bye'],
    [[], 'bye'],
    [['e1', null], 'incomplete'],
    [[['p1', null], 'e2'], 'incomplete'],
    [['e1', 'e2'], 'open'],
  ] as const)('a match with the sides %j is %s', (sides, state) => {
    expect(initialMatchState(sides as never)).toBe(state);
  });
});

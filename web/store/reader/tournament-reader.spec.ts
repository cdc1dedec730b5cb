import { entryDisplayName, entryFitsDisciplineType, playerDisplayName } from '../records/entry-functions';
import type { Entry } from '../records/entities';
import {
  newMatch,
  openTestStore,
  player,
  seedTournament,
  team,
  type TestStore,
} from '../testing/store-test-fixture';

describe('TournamentReader', () => {
  let store: TestStore;
  let seed: Awaited<ReturnType<typeof seedTournament>>;

  beforeEach(async () => {
    store = openTestStore();
    seed = await seedTournament(store);
  });

  const addDiscipline = async (name: string, stageState?: string) => {
    const d = await store.writer.addDiscipline(seed.tid, {
      name,
      shortName: name,
      entryType: 'single',
    });
    const s = await store.writer.addStage(seed.tid, [d._id], {
      name,
      tournamentMode: 'swiss',
      options: {},
      standingsConfig: {},
    });
    if (stageState) await store.writer.updateStage(s._id, { state: stageState as never });
    return { d, s };
  };

  it('fails on an empty database and for another tournament', () => {
    expect(() => openTestStore().reader.tournamentId()).toThrow('No tournaments found');
    expect(() => store.reader.tournamentById('pel:OTHER')).toThrow(
      'Tournament not found (pel:TESTTOURNAMENT)',
    );
  });

  it.each([
    ['disciplineById', 'Discipline'],
    ['stageById', 'Stage'],
    ['groupById', 'Group'],
    ['entryById', 'Entry'],
    ['matchById', 'Match'],
    ['roundById', 'Round'],
  ] as const)('%s of a missing id fails with "%s not found: <id>"', (query, kind) => {
    expect(() => (store.reader[query] as (id: string) => unknown)('x1')).toThrow(
      `${kind} not found: x1`,
    );
  });

  it('lists a shared stage once and leaves out disciplines whose stages are all cancelled', async () => {
    const { reader, writer } = store;
    await writer.updateStage(seed.stage._id, { state: 'running' });
    const second = await writer.addDiscipline(seed.tid, {
      name: 'B',
      shortName: 'B',
      entryType: 'single',
    });
    const shared = await writer.addStage(seed.tid, [seed.discipline._id, second._id], {
      name: 'Shared',
      tournamentMode: 'elimination',
      options: {},
      standingsConfig: {},
    });
    await writer.updateStage(shared._id, { state: 'running' });
    const { d: gone } = await addDiscipline('C', 'cancelled');
    expect(reader.runningStagesByTournament(seed.tid).map((s) => s._id)).toEqual([shared._id]);
    expect(reader.runningDisciplinesByTournament(seed.tid).map((d) => d._id)).not.toContain(
      gone._id,
    );
  });

  it('groups entries by the disciplines still in check-in, or by all when all run', async () => {
    const { reader, writer } = store;
    await writer.updateStage(seed.stage._id, { state: 'running' });
    const { d: other } = await addDiscipline('B');
    expect(reader.entriesGroupedByDisciplines(seed.tid).map((g) => g.disciplineId)).toEqual([
      other._id,
    ]);
    await writer.updateStage(reader.latestStageByDiscipline(other._id)._id, { state: 'running' });
    expect(reader.entriesGroupedByDisciplines(seed.tid)).toEqual([
      { disciplineId: seed.discipline._id, entryIds: ['p1', 'p2', 'p3', 'p4'] },
      { disciplineId: other._id, entryIds: [] },
    ]);
  });

  it('counts pre-registrations beyond the limit as the waiting list', async () => {
    const { reader, writer } = store;
    await writer.updateDiscipline(seed.discipline._id, { preRegistrationLimit: 16 });
    const players = Array.from({ length: 20 }, (_, i) => player(`w${i}`));
    await writer.addEntriesToDisciplinePreRegistration(players, seed.tid, seed.discipline._id);
    expect(reader.numberOfPreRegisteredPlayers(seed.tid)).toEqual({
      num: 16,
      waitingList: 4,
      total: 20,
    });
    expect(
      reader
        .preRegistrationsByDiscipline(seed.discipline._id)
        .map((p) => p.order)
        .slice(0, 3),
    ).toEqual([0, 1, 2]);
  });

  it('current and last round numbers, planned round bounds and elimination trees', async () => {
    const { reader, writer } = store;
    const { tid, stage, group, round } = seed;
    const empty = await writer.addGroup(tid, [seed.discipline._id], stage._id, { name: 'E' });
    expect(reader.currentRoundNumberByGroup(empty._id)).toBe(0);
    await writer.addMatches(tid, stage._id, group._id, round._id, 0, [
      { ...newMatch('m1', ['p1', 'p2']), state: 'played' },
    ]);
    const second = await writer.addRound(tid, stage._id, group._id, 0, { index: 1 });
    await writer.addMatches(tid, stage._id, group._id, second._id, 1, [
      { ...newMatch('m2', ['p1', 'p3']), state: 'played' },
    ]);
    expect(reader.currentRoundNumberByGroup(group._id)).toBe(2);
    expect(reader.lastRoundNumberByGroup(group._id)).toBe(2);
    await writer.updateGroup(group._id, { options: { minPlannedRounds: 0, numRoundsPlanned: 5 } });
    expect([
      reader.minPlannedRoundsByGroup(group._id),
      reader.maxPlannedRoundsByGroup(group._id),
      reader.lastRoundNumberByGroup(group._id),
    ]).toEqual([1, 20, 5]);

    expect(reader.maxNumEliminationTrees(seed.discipline._id, 4)).toBe(1);
    await writer.addEntriesToDiscipline(
      Array.from({ length: 6 }, (_, i) => player(`e${i}`)),
      tid,
      seed.discipline._id,
      stage._id,
    );
    expect(reader.maxNumEliminationTrees(seed.discipline._id, 4)).toBe(3);
  });

  it('turns a match so that the entry plays on the requested side', async () => {
    const { reader, writer } = store;
    const { tid, stage, group, round } = seed;
    await writer.addMatches(tid, stage._id, group._id, round._id, 0, [
      {
        ...newMatch('right', ['p2', 'p1']),
        encounters: [
          [
            [7, 3],
            [2, 7],
          ],
        ],
        points: [1, 2],
        confirmations: [['p2'], ['p1']],
      },
      newMatch('left', ['p1', 'p3']),
    ]);
    const [turned, kept] = reader.matchesByEntryAndStage(['p1'], stage._id, {
      normalizeEntries: 'left',
    });
    expect(turned).toMatchObject({
      entries: ['p1', 'p2'],
      encounters: [
        [
          [3, 7],
          [7, 2],
        ],
      ],
      points: [2, 1],
      confirmations: [['p1'], ['p2']],
    });
    expect(reader.matchById('right').entries).toEqual(['p2', 'p1']);
    expect(kept).toBe(reader.matchById('left'));
  });

  it('orders running groups by their last start and puts matches already on a court first', async () => {
    const { reader, writer } = store;
    const { tid, stage, group, round } = seed;
    const other = await writer.addGroup(tid, [seed.discipline._id], stage._id, {
      name: 'B',
      state: 'running',
    });
    expect(reader.groupOrderByLastCourtAssignment([group._id, other._id], 0)).toEqual([
      group._id,
      other._id,
    ]);

    await writer.addMatches(tid, stage._id, group._id, round._id, 0, [
      newMatch('m1', ['p1', 'p2']),
      newMatch('m2', ['p3', 'p4']),
    ]);
    await writer.addCourts([1, 2, 3].map((n) => ({ _id: `c${n}`, number: n, name: String(n) })));
    await writer.saveCourtAssignments(
      ['c1', 'c3'].map((courtId) => ({
        _id: `${courtId}_${tid}`,
        tournamentId: tid,
        courtId,
        active: true,
        disciplineIds: [],
        groupIds: [group._id],
      })),
    );
    await store.changeHandler.applyChange({
      change: 'ADD_ACTIVE_MATCHES',
      activeMatches: [
        {
          courtId: 'c3',
          matchId: 'm2',
          tournamentId: tid,
          stageId: stage._id,
          groupId: group._id,
          entryIds: [],
          announced: false,
        },
      ],
    });
    expect(reader.nextMatchesByCourt(tid, 'c1').map((m) => m._id)).toEqual(['m2', 'm1']);
    expect(reader.nextMatchesByCourt(tid, 'c2')).toEqual([]);
  });

  it('simple entries name a team by its members in their chosen order', async () => {
    const { reader, writer } = store;
    await writer.addEntries([team('p2_p1', ['p2', null, 'p1'])]);
    expect(reader.simpleEntryById('p2_p1')).toEqual({
      _id: 'p2_p1',
      name: 'p2 Player / p1 Player',
      entries: [
        { _id: 'p2', name: 'p2 Player' },
        { _id: 'p1', name: 'p1 Player' },
      ],
    });
    expect(reader.simpleEntryById('')).toBeNull();
  });

  it('finds an entry in matches and on courts', async () => {
    const { reader, writer } = store;
    const { tid, stage, group, round } = seed;
    await writer.addMatches(tid, stage._id, group._id, round._id, 0, [
      newMatch('m1', ['p1', 'p2']),
      newMatch('m2', [['p1', 'p3'], 'p4']),
    ]);
    await writer.addCourts([{ _id: 'c1', number: 1, name: '1' }]);
    await writer.addActiveMatch('c1', 'm1', false);
    expect(reader.matchesByEntry('p1').map((m) => m._id)).toEqual(['m1', 'm2']);
    expect(reader.runningAndPlannedMatchesByEntry('p1').map((m) => m._id)).toEqual(['m1']);
    expect(reader.activeMatchesByEntry('p2').map((a) => a.courtId)).toEqual(['c1']);
    expect(reader.checkIfMatchCanBePlayed(reader.matchById('m2'))).toBe(false);
    expect(store.db.activeMatches.isSomeEntryPlaying(['p1'])).toBe(false);
    await writer.announceMatches(['m1']);
    expect(store.db.activeMatches.isSomeEntryPlaying([null, 'p1'])).toBe(true);
    await writer.updateMatch('m1', { state: 'played' });
    expect(reader.allPreviousMatches(tid).map((m) => m._id)).toEqual(['m1']);
    await writer.pauseEntry('p4');
    expect(reader.pausedEntryIdsByGroup(group._id)).toEqual(['p4']);
  });

  it('lists played matches by stage, then round, latest first, also those entered without a start', async () => {
    const { reader, writer } = store;
    const { tid, discipline, stage, group, round } = seed;
    const secondRound = await writer.addRound(tid, stage._id, group._id, group.order, { index: 1 });
    const knockOut = await writer.addStage(tid, [discipline._id], { name: 'KO', tournamentMode: 'elimination', options: {}, standingsConfig: {} });
    const tree = await writer.addGroup(tid, [discipline._id], knockOut._id, { name: 'A', state: 'running' });
    const semi = await writer.addRound(tid, knockOut._id, tree._id, tree.order, { index: 0 });
    const final = await writer.addRound(tid, knockOut._id, tree._id, tree.order, { index: 1 });
    await writer.addMatches(tid, stage._id, group._id, round._id, 0, [newMatch('swiss-1', ['p1', 'p2'])]);
    await writer.addMatches(tid, stage._id, group._id, secondRound._id, 1, [newMatch('swiss-2', ['p1', 'p3'])]);
    await writer.addMatches(tid, knockOut._id, tree._id, semi._id, 0, [newMatch('semi', ['p1', 'p4'])]);
    await writer.addMatches(tid, knockOut._id, tree._id, final._id, 1, [newMatch('final', ['p1', 'p2'])]);
    await writer.updateMatch('swiss-1', { state: 'played', startTime: '2026-12-16T10:00:00.000Z' });
    await writer.updateMatch('swiss-2', { state: 'played', startTime: '2026-12-16T11:00:00.000Z' });
    for (const id of ['semi', 'final']) await writer.updateMatch(id, { state: 'played' });
    expect(reader.allPreviousMatches(tid).map((m) => m._id)).toEqual(['final', 'semi', 'swiss-2', 'swiss-1']);
  });

  it('completes pre-registrations by check-in and tells unpaid disciplines', async () => {
    const { reader, writer } = store;
    const { tid, discipline, stage } = seed;
    await writer.addEntriesToDisciplinePreRegistration(
      [player('p1'), player('n1')],
      tid,
      discipline._id,
    );
    expect(reader.openPreRegistrationsByPlayerId(tid, 'n1').map((p) => p.entryId)).toEqual(['n1']);
    expect(reader.openPreRegistrationsByPlayerId(tid, 'p1')).toEqual([]);
    expect([...reader.entryIdsWithCompletedPreRegistrations(tid)].sort()).toEqual([
      'p1',
      'p2',
      'p3',
      'p4',
    ]);
    expect(reader.hasUnPaidDisciplines(tid, 'n1')).toBe(true);
    await writer.markDisciplinesAsPaid(tid, 'n1', [{ disciplineId: discipline._id, paid: true }]);
    expect(reader.hasUnPaidDisciplines(tid, 'n1')).toBe(false);
    await writer.assignEntries(['n1'], tid, discipline._id, stage._id);
    expect(reader.hasUnPaidDisciplines(tid, 'n1')).toBe(false);
    expect(reader.hasUnPaidDisciplines(tid, 'p1')).toBe(true);
  });

  it('gives elimination rounds by their distance from each group final', async () => {
    const { reader, writer } = store;
    const { tid, discipline } = seed;
    const ko = await writer.addStage(tid, [discipline._id], {
      name: 'KO',
      tournamentMode: 'elimination',
      options: {},
      standingsConfig: {},
    });
    const a = await writer.addGroup(tid, [discipline._id], ko._id, { name: 'A' });
    const b = await writer.addGroup(tid, [discipline._id], ko._id, { name: 'B' });
    const ids: Record<string, string> = {};
    for (const [group, indexes] of [
      [a, [0, 1, 2]],
      [b, [0, 1]],
    ] as const) {
      for (const index of indexes)
        ids[`${group.name}${index}`] = (
          await writer.addRound(tid, ko._id, group._id, group.order, { index })
        )._id;
    }
    expect(reader.roundIdsByStage(ko._id)).toEqual([
      [ids['A0']],
      [ids['B0'], ids['A1']],
      [ids['B1'], ids['A2']],
    ]);
    expect(reader.roundIdsByGroup(seed.group._id)).toEqual([seed.round._id]);
  });
});

describe('entry functions', () => {
  const lookup = (entries: Entry[]) => ({
    entryOrNullById: (id: string) => entries.find((e) => e._id === id),
  });

  it.each([
    [player('p1', 'Ann', 'Lee'), 'Ann Lee'],
    [{ ...player('p2', '', 'Solo') }, 'Solo'],
    [{ _id: 'n', type: 'player_name', name: 'Bob' } as Entry, 'Bob'],
    [{ _id: '<pel-no-partner>', type: 'pre-registration-no-partner' } as Entry, 'N.N.'],
    [team('t', ['p1', 'gone', null]), 'Ann Lee'],
    [null, ''],
  ])('entryDisplayName(%j) is %j', (entry, name) => {
    expect(entryDisplayName(entry, lookup([player('p1', 'Ann', 'Lee')]))).toBe(name);
  });

  it('playerDisplayName prefers a name and fits entries to discipline types', () => {
    expect(playerDisplayName({ _id: 't', type: 'team_name', name: 'Club', reference: [] })).toBe(
      'Club',
    );
    expect(entryFitsDisciplineType(team('t', []), 'byp')).toBe(true);
    expect(entryFitsDisciplineType(player('p'), 'monster_dyp')).toBe(true);
    expect(entryFitsDisciplineType(player('p'), 'team_name')).toBe(false);
    expect(() => entryFitsDisciplineType(player('p'), 'quad' as never)).toThrow(
      'Unreachable case: "quad"',
    );
  });
});

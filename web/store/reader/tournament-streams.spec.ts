import {
  newMatch,
  openTestStore,
  player,
  seedTournament,
  type TestStore,
} from '../testing/store-test-fixture';

function collect<T>(stream: { subscribe(next: (value: T) => void): unknown }): T[] {
  const values: T[] = [];
  stream.subscribe((value) => values.push(value));
  return values;
}

describe('TournamentStreams', () => {
  let store: TestStore;
  let seed: Awaited<ReturnType<typeof seedTournament>>;

  beforeEach(async () => {
    store = openTestStore();
    seed = await seedTournament(store);
  });

  it.each([
    ['matchById', (s: TestStore) => s.streams.matchById(''), 'Match id is '],
    [
      'groupsByTournament',
      (s: TestStore) => s.streams.groupsByTournament(undefined as never),
      'Tournament id is undefined',
    ],
    ['roundIdsByStage', (s: TestStore) => s.streams.roundIdsByStage(''), 'stage id is '],
    ['entriesByGroupId', (s: TestStore) => s.streams.entriesByGroupId(''), 'groupId is '],
    ['courtsByIds', (s: TestStore) => s.streams.courtsByIds([]), /^Court ids are $/],
    ['activeMatchByCourt', (s: TestStore) => s.streams.activeMatchByCourt('', ''), 'Court id is '],
  ])('%s refuses a missing id at once', (_name, request, message) => {
    expect(() => request(store)).toThrow(message);
  });

  it('matchById emits at once and stops without a value once the match is removed', async () => {
    const { writer, streams } = store;
    await writer.addMatches(seed.tid, seed.stage._id, seed.group._id, seed.round._id, 0, [
      newMatch('m1', ['p1', 'p2']),
    ]);
    const seen = collect(streams.matchById('m1'));
    await writer.updateMatch('m1', { state: 'running' });
    await writer.removeMatches(['m1']);
    expect(seen.map((m) => m.state)).toEqual(['open', 'running']);
  });

  describe('a match change reaches only the streams of its match, round and group', () => {
    async function twoGroups() {
      const { writer } = store;
      const { tid, stage, group, round } = seed;
      const other = await writer.addGroup(tid, [seed.discipline._id], stage._id, { name: 'B' });
      const otherRound = await writer.addRound(tid, stage._id, other._id, other.order, {
        index: 0,
      });
      await writer.addMatches(tid, stage._id, group._id, round._id, 0, [
        newMatch('a1', ['p1', 'p2']),
      ]);
      await writer.addMatches(tid, stage._id, other._id, otherRound._id, 0, [
        newMatch('b1', ['p3', 'p4']),
      ]);
      return { other, otherRound };
    }

    it('re-runs no query of another group, round or match', async () => {
      const { writer, streams, db, reader } = store;
      const { other, otherRound } = await twoGroups();
      const byRound = vi.spyOn(reader, 'matchesByRound');
      const byId = vi.spyOn(reader, 'matchOrNullById');
      const current = vi.spyOn(reader, 'currentRoundNumberByGroup');
      const ids = vi.spyOn(db.matches, 'findIdsByRound');
      collect(streams.matchesByRound(otherRound._id));
      collect(streams.matchIdsByRound(otherRound._id));
      collect(streams.matchById('b1'));
      collect(streams.matchesByIds(['b1']));
      collect(streams.currentRoundNumByGroup(other._id));
      collect(streams.matchesByEntryAndStage(['p3'], 'another stage'));
      const seeded = [byRound, byId, current, ids].map((spy) => spy.mock.calls.length);
      expect(seeded).toEqual([1, 1, 1, 1]);
      await writer.updateMatch('a1', { state: 'running' });
      await writer.removeMatches(['a1']);
      expect([byRound, byId, current, ids].map((spy) => spy.mock.calls.length)).toEqual(seeded);
    });

    it('the streams of the changed match, its round and its group still emit', async () => {
      const { writer, streams } = store;
      await twoGroups();
      const { round, group, stage } = seed;
      const inRound = collect(streams.matchesByRound(round._id));
      const ids = collect(streams.matchIdsByRound(round._id, { includeSkipped: false }));
      const one = collect(streams.matchById('a1'));
      const some = collect(streams.matchesByIds(['a1', 'b1']));
      const current = collect(streams.currentRoundNumByGroup(group._id));
      const ofEntry = collect(streams.matchesByEntryAndStage(['p1'], stage._id));
      await writer.updateMatch('a1', { state: 'skipped' });
      await writer.removeMatches(['a1']);
      expect(inRound.map((ms) => ms.map((m) => m.state))).toEqual([['open'], ['skipped'], []]);
      expect(ids).toEqual([['a1'], [], []]);
      expect(one.map((m) => m.state)).toEqual(['open', 'skipped']);
      expect(some.map((ms) => ms.length)).toEqual([2, 2, 1]);
      expect(current).toEqual([1, 1, 1]);
      expect(ofEntry.map((ms) => ms.length)).toEqual([1, 1, 0]);
    });

    it('a match moved to another round reaches the streams of both rounds', async () => {
      const { writer, streams } = store;
      const { otherRound } = await twoGroups();
      const left = collect(streams.matchIdsByRound(seed.round._id));
      const joined = collect(streams.matchIdsByRound(otherRound._id));
      await writer.updateMatch('a1', { roundId: otherRound._id });
      expect([left, joined]).toEqual([
        [['a1'], []],
        [['b1'], ['a1', 'b1']],
      ]);
    });
  });

  it('standingsByGroup does not re-run for another group', async () => {
    const { writer, streams, db } = store;
    const other = await writer.addGroup(seed.tid, [seed.discipline._id], seed.stage._id, {
      name: 'B',
    });
    const reads = vi.spyOn(db.standings, 'findByGroup');
    const seen = collect(streams.standingsByGroup(seed.group._id));
    const row = {
      _id: `${other._id}_p1`,
      entryId: 'p1',
      tournamentId: seed.tid,
      stageId: seed.stage._id,
      disciplineId: seed.discipline._id,
      groupId: other._id,
      order: 0,
    };
    await writer.updateStandings(other._id, [row]);
    expect(seen).toHaveLength(1);
    expect(reads.mock.calls.filter(([id]) => id === seed.group._id)).toHaveLength(1);
    await writer.updateStandings(seed.group._id, [
      { ...row, _id: `${seed.group._id}_p1`, groupId: seed.group._id },
    ]);
    expect(seen.map((rows) => rows.length)).toEqual([0, 1]);
  });

  it('entriesWithoutGroup re-runs when an entry is put into a group', async () => {
    const { writer, streams } = store;
    await writer.updateEntryAssignments(['p1', 'p2', 'p3', 'p4'], seed.stage._id, undefined, false);
    const seen = collect(streams.entriesWithoutGroup(seed.discipline._id));
    await writer.updateEntryAssignments(['p1'], seed.stage._id, seed.group._id, false);
    expect(seen).toEqual([
      ['p1', 'p2', 'p3', 'p4'],
      ['p2', 'p3', 'p4'],
    ]);
  });

  it('the pre-registered player count follows pre-registrations', async () => {
    const { writer, streams } = store;
    const counts = collect(streams.simplePreregisteredPlayerCount(seed.tid));
    const text = collect(streams.preRegisteredPlayerCount(seed.tid));
    await writer.addEntriesToDisciplinePreRegistration(
      [player('n1')],
      seed.tid,
      seed.discipline._id,
    );
    expect(counts).toEqual([0, 1]);
    expect(text).toEqual(['0 + 0', '1 + 0']);
  });

  it('entriesOfFirstStage requested before any stage keeps following the whole discipline', async () => {
    const { writer, streams } = store;
    const fresh = await writer.addDiscipline(seed.tid, {
      name: 'New',
      shortName: 'N',
      entryType: 'single',
    });
    const seen = collect(streams.entriesOfFirstStage(fresh._id));
    const stage = await writer.addStage(seed.tid, [fresh._id], {
      name: 'S',
      tournamentMode: 'swiss',
      options: {},
      standingsConfig: {},
    });
    const later = await writer.addStage(seed.tid, [fresh._id], {
      name: 'Later',
      tournamentMode: 'swiss',
      options: {},
      standingsConfig: {},
    });
    await writer.assignEntries(['p1'], seed.tid, fresh._id, stage._id);
    await writer.assignEntries(['p2'], seed.tid, fresh._id, later._id);
    expect(seen).toEqual([[], ['p1'], ['p1', 'p2']]);
  });

  it('shares one query among the subscribers of the entries and of one entry', async () => {
    const { writer, streams, db } = store;
    const reads = vi.spyOn(db.entries, 'findAll');
    const first = collect(streams.allEntriesForTournament());
    const second = collect(streams.allTeams());
    await writer.addEntries([player('n1')]);
    expect(reads).toHaveBeenCalledTimes(2);
    expect([first.length, second.length, first[1]!.length]).toEqual([2, 2, 5]);
    expect(streams.entry('p1')).toBe(streams.entry('p1'));
  });

  it('activeMatchByCourt collapses a burst of events of its court into one result', async () => {
    vi.useFakeTimers();
    try {
      const { writer, streams } = store;
      const { tid, stage, group, round } = seed;
      await writer.addMatches(tid, stage._id, group._id, round._id, 0, [
        newMatch('m1', ['p1', 'p2']),
        newMatch('m2', ['p3', 'p4']),
      ]);
      await writer.addCourts([
        { _id: 'c3', number: 3, name: '3' },
        { _id: 'c4', number: 4, name: '4' },
      ]);
      const seen = collect(streams.activeMatchByCourt(tid, 'c3'));
      await vi.advanceTimersByTimeAsync(10);
      expect(seen).toEqual([undefined]);
      await writer.addActiveMatch('c3', 'm1', false);
      await vi.advanceTimersByTimeAsync(2);
      await writer.announceMatches(['m1']);
      await vi.advanceTimersByTimeAsync(2);
      await writer.addActiveMatch('c4', 'm2', true);
      await vi.advanceTimersByTimeAsync(10);
      expect(seen.map((a) => a?.announced)).toEqual([undefined, true]);
    } finally {
      vi.useRealTimers();
    }
  });

  it('groupById ends quietly when the read fails', async () => {
    const { streams, db } = store;
    const done = vi.fn();
    const errors = vi.fn();
    vi.spyOn(db.groups, 'findById').mockImplementation(() => {
      throw new Error('broken');
    });
    streams.groupById(seed.group._id).subscribe({ complete: done, error: errors });
    expect([done.mock.calls.length, errors.mock.calls.length]).toEqual([1, 0]);
  });
});

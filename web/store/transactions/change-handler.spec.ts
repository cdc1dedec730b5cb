import * as C from '../changes/changes';
import { jsonCopy, REPLAY_RUN } from './change-handler';
import type { Transaction } from './transaction';
import { createTransactionRecord } from './transaction';
import { TournamentLock } from './tournament-lock';
import {
  newMatch,
  openTestStore,
  player,
  seedTournament,
  TEST_TOURNAMENT_ID,
  type TestStore,
} from '../testing/store-test-fixture';

/** A store whose close timer runs on fake time and whose clock reads that time. */
function timedStore(): TestStore & { published: Transaction[] } {
  const store = openTestStore({ manualMode: false, timestampGenerator: { now: () => Date.now() } });
  const published: Transaction[] = [];
  store.streams.transactionStream.subscribe((t) => published.push(t));
  return { ...store, published };
}

describe('ChangeHandler: closing transactions', () => {
  beforeEach(() => vi.useFakeTimers({ now: 1_000_000 }));
  afterEach(() => vi.useRealTimers());

  it('three changes 30 ms apart form one transaction 100 ms after the third; a later change forms a new one', async () => {
    const store = timedStore();
    await store.writer.addTournament({ _id: TEST_TOURNAMENT_ID, sport: 'petanque' } as never);
    await vi.advanceTimersByTimeAsync(30);
    await store.writer.addEntries([player('p1')]);
    await vi.advanceTimersByTimeAsync(30);
    await store.writer.addEntries([player('p2')]);
    await vi.advanceTimersByTimeAsync(99);
    expect(store.published).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(store.published).toHaveLength(1);
    expect(store.published[0]).toMatchObject({
      number: 0,
      basedOn: null,
      name: 'ADD_TOURNAMENT',
      timestamp: 1_000_160,
    });
    expect(store.published[0]!.changes.map((c) => c.change)).toEqual([
      'ADD_TOURNAMENT',
      'ADD_ENTRIES',
      'ADD_ENTRIES',
    ]);

    await vi.advanceTimersByTimeAsync(50);
    await store.writer.pauseEntry('p1');
    await vi.advanceTimersByTimeAsync(100);
    expect(store.published[1]).toMatchObject({
      number: 1,
      basedOn: store.published[0]!.internalId,
      name: 'PAUSE_ENTRY',
    });
    expect(store.changeHandler.lastTransactionNumber).toBe(1);
    expect(store.changeHandler.lastInternalId).toBe(store.published[1]!.internalId);
  });

  it('the first prepared name wins; an operation starting 50 ms later joins the transaction', async () => {
    const store = timedStore();
    store.changeHandler.prepareTransaction('A');
    await store.writer.addTournament({ _id: TEST_TOURNAMENT_ID, sport: 'petanque' } as never);
    await vi.advanceTimersByTimeAsync(50);
    store.changeHandler.prepareTransaction('B');
    await store.writer.addEntries([player('p1')]);
    await vi.advanceTimersByTimeAsync(100);
    expect(store.published.map((t) => [t.name, t.changes.length])).toEqual([['A', 2]]);
  });

  it('transient changes alone make no transaction, and their name does not carry over', async () => {
    const store = timedStore();
    await seedTournament(store);
    await vi.advanceTimersByTimeAsync(100);
    store.published.length = 0;
    store.changeHandler.prepareTransaction('UPDATE_STANDINGS_ONLY');
    await store.changeHandler.applyChange(C.UPDATE_STANDINGS.create([]));
    await store.changeHandler.applyChange(C.REMOVE_STANDINGS.create([]));
    await vi.advanceTimersByTimeAsync(100);
    expect(store.published).toEqual([]);
    await store.writer.pauseEntry('p1');
    await vi.advanceTimersByTimeAsync(100);
    expect(store.published.map((t) => t.name)).toEqual(['PAUSE_ENTRY']);
  });

  it('a name prepared by an operation that wrote nothing stays pending for the next transaction', async () => {
    const store = timedStore();
    await seedTournament(store);
    await vi.advanceTimersByTimeAsync(100);
    store.changeHandler.prepareTransaction('SAVE_NOTHING');
    await vi.advanceTimersByTimeAsync(500);
    await store.writer.pauseEntry('p1');
    await vi.advanceTimersByTimeAsync(100);
    expect(store.published.at(-1)!.name).toBe('SAVE_NOTHING');
  });

  it('manual mode collects until a flush', async () => {
    const store = openTestStore({ manualMode: true });
    await seedTournament(store);
    await vi.advanceTimersByTimeAsync(1000);
    const [transaction] = store.changeHandler.getNewTransactions(true);
    expect(transaction!.changes.length).toBeGreaterThan(5);
    expect(store.changeHandler.getNewTransactions()).toEqual([]);
    expect(store.changeHandler.getTransactionLog()).toEqual([transaction]);
  });

  it('closing without a tournament fails and keeps the changes', async () => {
    const store = openTestStore();
    await store.changeHandler.applyChange(C.ADD_ENTRIES.create([player('p1')]));
    expect(() => store.changeHandler.createTransaction()).toThrow('No tournamentId set');
    await store.writer.addTournament({ _id: TEST_TOURNAMENT_ID, sport: 'petanque' } as never);
    expect(store.changeHandler.createTransaction()!.changes.map((c) => c.change)).toEqual([
      'ADD_ENTRIES',
      'ADD_TOURNAMENT',
    ]);
  });
});

describe('ChangeHandler: a refused change', () => {
  it('fails its caller and is not recorded', async () => {
    const store = openTestStore();
    await store.writer.addTournament({ _id: TEST_TOURNAMENT_ID, sport: 'petanque' } as never);
    await expect(store.changeHandler.applyChange(C.PAUSE_ENTRY.create('gone'))).rejects.toThrow('Entry (gone) not found');
    await store.writer.addEntries([player('p1')]);
    expect(store.changeHandler.createTransaction()!.changes.map((c) => c.change)).toEqual(['ADD_TOURNAMENT', 'ADD_ENTRIES']);
  });
});

describe('ChangeHandler: published transactions stay as they were', () => {
  it('later changes of the same records never rewrite a transaction already made', async () => {
    const store = openTestStore();
    const seed = await seedTournament(store);
    const { writer } = store;
    const [match] = await writer.addMatches(
      seed.tid,
      seed.stage._id,
      seed.group._id,
      seed.round._id,
      0,
      [newMatch('m1', ['p1', 'p2'])],
    );
    await writer.updateMatch('m1', {
      encounters: [[[7, 3]]],
      points: [1, 0],
      winner: 0,
      state: 'played',
    });
    const first = store.changeHandler.getNewTransactions(true)[0]!;
    const before = JSON.stringify(first);
    expect(before).not.toContain('$loki');

    await writer.addCourts([{ _id: 'c1', number: 1, name: '1' }]);
    await writer.addActiveMatch('c1', 'm1', true);
    await writer.reannounce('p1', 'm1');
    await writer.reannounce('p1', 'm1');
    await writer.updateMatch('m1', {
      encounters: [[[2, 7]]],
      points: undefined,
      winner: undefined,
      state: 'open',
    });
    await writer.updateTournamentOptions(seed.tid, { matchAnnouncement: 'manual' });
    await writer.removeMatches(['m1']);
    store.changeHandler.getNewTransactions(true);

    expect(JSON.stringify(first)).toBe(before);
    // records handed out earlier are replaced, not changed in place
    expect(match!.state).toBe('open');
  });
});

describe('jsonCopy', () => {
  const parsedProto = JSON.parse('{"__proto__": {"polluted": true}, "a": 1}');
  it.each([
    ['members without a value and functions', { a: 1, b: undefined, c: () => 1, d: null }],
    ['list items without a value', [1, undefined, () => 1, Symbol('s'), null]],
    ['numbers JSON cannot hold', { a: NaN, b: Infinity, c: [-Infinity], d: -0 }],
    [
      'dates and other values with their own JSON form',
      { at: new Date(0), n: { toJSON: () => 'x' } },
    ],
    ['class instances and maps', { map: new Map([[1, 2]]), set: new Set([1]) }],
    ['nested records and lists', { a: [{ b: [[1, 'x', true]], c: { d: 'e' } }] }],
    ['a parsed "__proto__" member', parsedProto],
  ])('gives what the JSON round trip gives: %s', (_case, value) => {
    const copy = jsonCopy(value);
    expect(copy).toStrictEqual(JSON.parse(JSON.stringify(value)));
    expect(JSON.stringify(copy)).toBe(JSON.stringify(value));
  });

  it('shares no object with the original and leaves the prototype of a copy alone', () => {
    const original = { list: [{ a: 1 }], record: { b: [2] } };
    const copy = jsonCopy(original);
    copy.list[0]!.a = 9;
    copy.record.b.push(3);
    expect(original).toEqual({ list: [{ a: 1 }], record: { b: [2] } });
    const parsed = jsonCopy(JSON.parse('{"__proto__": {"polluted": true}}')) as Record<
      string,
      unknown
    >;
    expect(Object.getPrototypeOf(parsed)).toBe(Object.prototype);
    expect(({} as Record<string, unknown>)['polluted']).toBeUndefined();
    expect(() => jsonCopy({ big: 1n })).toThrow(TypeError);
  });
});

describe('ChangeHandler: replay', () => {
  async function chain(): Promise<Transaction[]> {
    const source = openTestStore();
    const seed = await seedTournament(source);
    source.changeHandler.createTransaction();
    await source.writer.addMatches(seed.tid, seed.stage._id, seed.group._id, seed.round._id, 0, [
      newMatch('m1', ['p1', 'p2']),
    ]);
    source.changeHandler.createTransaction();
    await source.writer.updateMatch('m1', { state: 'played', points: [1, 0] });
    source.changeHandler.createTransaction();
    return JSON.parse(JSON.stringify(source.changeHandler.getTransactionLog()));
  }

  /** The seeded tournament, then the given number of transactions that pause or unpause an entry. */
  async function chainOfPauses(count: number): Promise<Transaction[]> {
    const source = openTestStore();
    await seedTournament(source);
    source.changeHandler.createTransaction();
    for (let i = 0; i < count; i++) {
      await (i % 2 ? source.writer.unpauseEntry('p1') : source.writer.pauseEntry('p1'));
      source.changeHandler.createTransaction();
    }
    return JSON.parse(JSON.stringify(source.changeHandler.getTransactionLog()));
  }

  it('replays a chain, skips what the head already reflects and publishes with emit', async () => {
    const transactions = await chain();
    const target = openTestStore();
    const published: number[] = [];
    target.streams.transactionStream.subscribe((t) => published.push(t.number));
    await target.changeHandler.replayTransactions(transactions.slice(0, 2), { emit: false });
    expect(await target.changeHandler.replayTransaction(transactions[2]!)).toBe(true);
    expect(await target.changeHandler.replayTransaction(transactions[2]!)).toBe(false);
    expect(await target.changeHandler.replayTransaction(transactions[0]!)).toBe(false);
    expect(published).toEqual([2]);
    expect(target.reader.matchById('m1').points).toEqual([1, 0]);
    expect(target.changeHandler.getNewTransactions()).toEqual([]);
    expect(target.changeHandler.lastTransactionTimestamp).toBe(transactions[2]!.timestamp);
  });

  it.each([
    [
      'the head number with another internal id',
      2,
      'other',
      'Transaction number 2 is not the next transaction. Last transaction number was 2',
    ],
    [
      'a gap',
      4,
      'x',
      'Transaction number 4 is not the next transaction. Last transaction number was 2',
    ],
    ['a wrong base', 3, 'x', 'Transaction 3 is not based on the last transaction'],
  ])('refuses %s and applies nothing', async (_name, number, basedOn, message) => {
    const transactions = await chain();
    const target = openTestStore();
    await target.changeHandler.replayTransactions(transactions);
    const bad = {
      ...createTransactionRecord(TEST_TOURNAMENT_ID, 1, [C.PAUSE_ENTRY.create('p1')]),
      number,
      basedOn,
    };
    if (basedOn === 'other') bad.internalId = 'other';
    await expect(target.changeHandler.replayTransaction(bad)).rejects.toThrow(message);
    expect(target.reader.entryById('p1').paused).toBeUndefined();
    expect(target.changeHandler.lastTransactionNumber).toBe(2);
  });

  it('with force, a gap is logged and the transaction applied; a failing change is skipped', async () => {
    const transactions = await chain();
    const target = openTestStore();
    await target.changeHandler.replayTransactions(transactions);
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    const jump = {
      ...createTransactionRecord(TEST_TOURNAMENT_ID, 1, [
        C.PAUSE_ENTRY.create('gone'),
        C.PAUSE_ENTRY.create('p1'),
      ]),
      number: 7,
    };
    expect(await target.changeHandler.replayTransaction(jump, { force: true })).toBe(true);
    expect(target.changeHandler.lastTransactionNumber).toBe(7);
    expect(target.reader.entryById('p1').paused).toBe(true);
    expect(errors).toHaveBeenCalledWith(
      'Error while applying change PAUSE_ENTRY from transaction 7',
    );
    errors.mockRestore();
  });

  it('a failing change without force stops the replay: applied changes stay, the head stays', async () => {
    const target = openTestStore();
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const t = createTransactionRecord(TEST_TOURNAMENT_ID, 1, [
      C.ADD_TOURNAMENT.create({ _id: TEST_TOURNAMENT_ID } as never),
      C.PAUSE_ENTRY.create('gone'),
    ]);
    await expect(target.changeHandler.replayTransaction(t)).rejects.toThrow(
      'Entry (gone) not found',
    );
    expect(target.reader.tournamentId()).toBe(TEST_TOURNAMENT_ID);
    expect(target.changeHandler.lastTransactionNumber).toBe(-1);
    vi.restoreAllMocks();
  });

  it('a transaction without internal id moves the head to its timestamp as text', async () => {
    const target = openTestStore();
    const t = createTransactionRecord(TEST_TOURNAMENT_ID, 1234, [
      C.ADD_TOURNAMENT.create({ _id: TEST_TOURNAMENT_ID } as never),
    ]);
    delete (t as Partial<Transaction>).internalId;
    await target.changeHandler.replayTransaction(t);
    expect(target.changeHandler.lastInternalId).toBe('1234');
  });

  it('upgrades format 1: a stage with disciplineId gets disciplineIds', async () => {
    const target = openTestStore();
    const stage = {
      _id: 's1',
      tournamentId: TEST_TOURNAMENT_ID,
      disciplineId: 'd1',
      order: 0,
      name: 'S',
      tournamentMode: 'swiss',
      options: {},
      standingsConfig: {},
      state: 'planned',
    };
    const t = {
      ...createTransactionRecord(TEST_TOURNAMENT_ID, 1, [
        C.ADD_TOURNAMENT.create({ _id: TEST_TOURNAMENT_ID } as never),
        C.ADD_STAGE.create(stage as never),
      ]),
      format: 1,
    };
    await target.changeHandler.replayTransaction(t);
    const stored = target.reader.stageById('s1');
    expect(stored.disciplineIds).toEqual(['d1']);
    expect('disciplineId' in stored).toBe(false);
    expect(t.format).toBe(2);
  });

  it('a replay that cannot get the lock within 5,000 ms fails and changes nothing', async () => {
    vi.useFakeTimers();
    try {
      const target = openTestStore();
      const release = await TournamentLock.acquireLock(TEST_TOURNAMENT_ID);
      const t = createTransactionRecord(TEST_TOURNAMENT_ID, 1, [
        C.ADD_TOURNAMENT.create({ _id: TEST_TOURNAMENT_ID } as never),
      ]);
      const replay = expect(target.changeHandler.replayTransaction(t)).rejects.toThrow(
        `Timeout waiting for lock on resource ${TEST_TOURNAMENT_ID}`,
      );
      await vi.advanceTimersByTimeAsync(5_000);
      await replay;
      expect(target.db.tournaments.getTournamentId()).toBeUndefined();
      expect(target.changeHandler.lastTransactionNumber).toBe(-1);
      release();
    } finally {
      vi.useRealTimers();
    }
  });

  it('a replay waits for a held lock, and an operation that asks for it meanwhile gets it after the run', async () => {
    const transactions = await chainOfPauses(REPLAY_RUN + 1);
    const target = openTestStore();
    const release = await TournamentLock.acquireLock(TEST_TOURNAMENT_ID);
    const replay = target.changeHandler.replayTransactions(transactions);
    await Promise.resolve();
    expect(target.changeHandler.lastTransactionNumber).toBe(-1);
    release();
    // Served first come, first served: the replay's wait comes first, then this operation.
    const headMeanwhile = TournamentLock.withTournamentLock(
      TEST_TOURNAMENT_ID,
      () => target.changeHandler.lastTransactionNumber,
    );
    await replay;
    // The replay's wait served the first transaction alone; the operation came before the next run.
    expect(await headMeanwhile).toBe(0);
    expect(target.changeHandler.lastTransactionNumber).toBe(transactions.length - 1);
    expect(TournamentLock.isLocked(TEST_TOURNAMENT_ID)).toBe(false);
  });

  it('an operation asking for the lock during a replay gets it at the end of the run', async () => {
    const transactions = await chainOfPauses(2 * REPLAY_RUN);
    const target = openTestStore();
    const replay = target.changeHandler.replayTransactions(transactions);
    // The first run has been applied synchronously; the lock is free until the replay takes it again.
    const headMeanwhile = TournamentLock.withTournamentLock(
      TEST_TOURNAMENT_ID,
      () => target.changeHandler.lastTransactionNumber,
    );
    await replay;
    expect(await headMeanwhile).toBe(REPLAY_RUN - 1);
    expect(target.changeHandler.lastTransactionNumber).toBe(transactions.length - 1);
  });

  it('a replay arriving while local changes collect closes the local transaction first', async () => {
    const transactions = await chain();
    const target = openTestStore();
    await target.changeHandler.replayTransactions(transactions.slice(0, 2));
    await target.writer.pauseEntry('p3');
    await expect(target.changeHandler.replayTransaction(transactions[2]!)).rejects.toThrow(
      'Transaction number 2 is not the next transaction',
    );
    const local = target.changeHandler.getNewTransactions();
    expect(local.map((t) => [t.number, t.name, t.basedOn])).toEqual([
      [2, 'PAUSE_ENTRY', transactions[1]!.internalId],
    ]);
  });
});

describe('ChangeHandler: changes that are no change records', () => {
  it('a forced replay skips a null change and applies the rest, also in the old format', async () => {
    const target = openTestStore();
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    const broken = createTransactionRecord(TEST_TOURNAMENT_ID, 1, [
      null as unknown as C.Change,
      C.ADD_TOURNAMENT.create({ _id: TEST_TOURNAMENT_ID } as never),
    ]);
    delete broken.format;
    expect(await target.changeHandler.replayTransaction(broken, { force: true })).toBe(true);
    expect(target.reader.tournamentId()).toBe(TEST_TOURNAMENT_ID);
    expect(errors).toHaveBeenCalledWith('Error while applying change undefined from transaction 0');
    errors.mockRestore();
  });
});

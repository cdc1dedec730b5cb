import 'fake-indexeddb/auto';
import { BehaviorSubject, ReplaySubject } from 'rxjs';

import { failNumbers } from '../testing/failing-writes';
import { createTransactionRecord, transactionDocId, type StoredTransaction, type Transaction } from '../transactions/transaction';
import { eventLogDatabaseName, TournamentDbService } from './tournament-db-service';
import type { DatabaseDump, TournamentMeta } from './tournament-meta';

let userCounter = 0;
let now = 1000;

function makeService(sport = 'petanque') {
  const user$ = new BehaviorSubject<{ _id: string } | null>({ _id: `user-${++userCounter}` });
  const service = new TournamentDbService({
    sport,
    user$,
    clock: { now: () => now },
    machineId: () => 'machine-1',
  });
  return { service, user$ };
}

/** A valid chain 0..count-1 of one tournament. */
function chain(tid: string, count: number): Transaction[] {
  const transactions: Transaction[] = [];
  for (let number = 0; number < count; number++) {
    const previous = transactions[number - 1];
    transactions.push(createTransactionRecord(tid, 100 + number, [], `STEP_${number}`, previous?.number, previous?.internalId));
  }
  return transactions;
}

const numbers = (list: { number: number }[]) => list.map((transaction) => transaction.number);
const generation = (rev: string) => Number(rev.split('-')[0]);

function meta(tid: string, hash = 'h1'): TournamentMeta {
  return {
    _id: tid, name: 'Club cup', adminIds: [], sport: 'petanque', disciplines: [], numPlayers: 0, numTeams: 0,
    state: 'planned', stage: 0, seriesId: 'none', entryFee: false, createdAt: new Date(0), updatedAt: new Date(0), hash,
  };
}

describe('eventLogDatabaseName', () => {
  it.each([
    ['petanque', 'anonymous', 'pel-database-petanque-anonymous'],
    ['table_soccer', 'anonymous', 'pel-database-anonymous'],
    ['table_soccer', 'u1', 'pel-database-u1'],
  ])('%s / %s → %s', (sport, user, name) => expect(eventLogDatabaseName(sport, user)).toBe(name));

  it('follows the signed-in user, anonymous while signed out, and keeps users apart', async () => {
    const { service, user$ } = makeService();
    const tid = 'pel:users';
    await service.saveTournament(tid, chain(tid, 1));
    const signedIn = service.databaseName;
    user$.next(null);
    expect(service.databaseName).toBe('pel-database-petanque-anonymous');
    expect(await service.getTransactions(tid)).toEqual([]);
    user$.next({ _id: signedIn.replace('pel-database-petanque-', '') });
    expect(numbers(await service.getTransactions(tid))).toEqual([0]);
    service.close();
  });
});

describe('TournamentDbService.createRevision', () => {
  it.each([
    [undefined, 1],
    ['3-abc', 4],
    ['x-abc', 1],
  ])('after %s the generation is %i, with a 64-digit hash', async (previous, expected) => {
    const revision = await TournamentDbService.createRevision(previous);
    expect(revision).toMatch(/^\d+-[0-9a-f]{64}$/);
    expect(generation(revision)).toBe(expected);
  });
});

describe('TournamentDbService', () => {
  it('stores transactions unchanged with a generation-1 revision and a sync record, once announced each', async () => {
    const { service } = makeService();
    const tid = 'pel:store';
    const announced: string[] = [];
    service.transactionsUpdated$.subscribe((id) => announced.push(id));
    const transactions = chain(tid, 2);
    const saved = await service.saveTournament(tid, transactions);
    await service.saveTournament(tid, transactions.slice(0, 1));

    const stored = await service.getTransactions(tid);
    expect(stored).toHaveLength(2);
    expect(stored[1]).toEqual({
      ...transactions[1],
      _rev: saved[1]!._rev,
      sync: { timestamp: now, deleted: 0, userId: `user-${userCounter}`, machineId: 'machine-1' },
    });
    expect(stored.map((s) => generation(s._rev))).toEqual([1, 1]);
    expect(announced).toEqual([tid, tid, tid]);
    service.close();
  });

  it('stores all of a save or, when one write fails, none, and announces nothing then', async () => {
    const { service } = makeService();
    const tid = 'pel:partial';
    const announced: string[] = [];
    service.transactionsUpdated$.subscribe((id) => announced.push(id));
    const [first, second, third] = chain(tid, 3);
    // A function cannot be stored, so the second write fails.
    const unstorable = { ...second!, notStorable: () => 1 } as Transaction;

    await expect(service.saveTournament(tid, [first!, unstorable, third!])).rejects.toThrow();
    expect(numbers(await service.getTransactions(tid))).toEqual([]);
    expect(announced).toEqual([]);
    service.close();
  });

  it('soft-deletes after a number and keeps every record', async () => {
    const { service } = makeService();
    const tid = 'pel:undo';
    await service.saveTournament(tid, chain(tid, 10));
    now = 5000;
    await service.deleteTransactionAfter(tid, 4);

    expect(numbers(await service.getTransactions(tid))).toEqual([0, 1, 2, 3, 4]);
    expect(await service.getTransactionCount(tid)).toBe(10);
    expect(await service.getTransactionsSince(tid, 4)).toEqual([]);
    expect(numbers(await service.getTransactionsSince(tid, 2))).toEqual([3, 4]);
    expect((await service.getLatestTransaction(tid))?.number).toBe(4);

    const all = await service.getTransactions(tid, { includeDeleted: true });
    expect(numbers(all)).toEqual([0, 1, 2, 3, 4, 5, 6, 7, 8, 9]);
    const deleted = all.slice(5);
    expect(deleted.every((t) => t.sync.deleted === 1 && t.sync.timestamp === 5000 && generation(t._rev) === 2)).toBe(true);
    service.close();
  });

  it('lists deleted transactions after the non-deleted ones and finds the marks of deleted tournaments', async () => {
    const { service } = makeService();
    const [kept, removed] = ['pel:b-kept', 'pel:a-removed'];
    await service.saveTournament(kept, chain(kept, 3));
    await service.saveTournament(removed, chain(removed, 2));
    await service.deleteTransactionAfter(kept, 0);
    await service.deleteAllTransactions(removed);

    expect(await service.getTournamentIdsFromTransactions()).toEqual([removed, kept]);
    expect(numbers(await service.getTransactions(kept, { includeDeleted: true }))).toEqual([0, 1, 2]);
    expect((await service.getTransactions(kept, { includeDeleted: true })).map((t) => t.sync.deleted)).toEqual([0, 1, 1]);
    const marks = await service.getRemovedFirstTransactions();
    expect(marks.map((t) => [t.tournamentId, t.number])).toEqual([[removed, 0]]);

    await service.restoreTournament(removed);
    expect(numbers(await service.getTransactions(removed))).toEqual([0, 1]);
    service.close();
  });

  it('marks transactions deleted and back, creating unknown ones as deleted', async () => {
    const { service } = makeService();
    const tid = 'pel:mark';
    const [first, second, unknown] = chain(tid, 3);
    now = 1000;
    await service.saveTournament(tid, [first!, second!]);
    now = 7000;
    await service.markTransactionsAsDeleted([second!, unknown!]);
    await service.markTransactionsAsDeleted([second!]);

    const all = await service.getTransactions(tid, { includeDeleted: true });
    expect(all.map((t) => [t.number, t.sync.deleted, generation(t._rev)])).toEqual([[0, 0, 1], [1, 1, 2], [2, 1, 1]]);
    expect(all[1]!.sync.timestamp).toBe(1000);
    expect(all[2]!.sync.timestamp).toBe(7000);

    const announced: string[] = [];
    service.transactionsUpdated$.subscribe((id) => announced.push(id));
    await service.resolveConflicts(tid, [first!, second!], [unknown!]);
    expect(numbers(await service.getTransactions(tid))).toEqual([0, 1]);
    expect(announced).toEqual([tid]);
    service.close();
  });

  it('updates a stored transaction under its next revision, keeping sync, and refuses unknown ids', async () => {
    const { service } = makeService();
    const tid = 'pel:update';
    const [transaction] = chain(tid, 1);
    const [saved] = await service.saveTournament(tid, [transaction!]);
    await service.updateTransaction(transaction!._id, { ...transaction!, name: 'RENAMED' });

    const [updated] = await service.getTransactions(tid);
    expect(updated!.name).toBe('RENAMED');
    expect(generation(updated!._rev)).toBe(2);
    expect(updated!.sync).toEqual(saved!.sync);
    await expect(service.updateTransaction('missing', transaction!)).rejects.toThrow('Transaction not found');
    service.close();
  });

  it('stores sync records as they arrive and announces their tournaments', async () => {
    const { service } = makeService();
    const tid = 'pel:from-sync';
    const incoming = chain(tid, 2).map((t) => ({
      ...t,
      _rev: '7-remote',
      sync: { timestamp: 1, deleted: 0 as const, userId: 'other', machineId: 'm2' },
    }));
    const announced: string[] = [];
    service.transactionsUpdated$.subscribe((id) => announced.push(id));
    await service.saveAllTransactionsFromSync([]);
    await service.saveAllTransactionsFromSync(incoming);
    expect(await service.getTransactions(tid)).toEqual(incoming);
    expect(announced).toEqual([tid]);
    service.close();
  });

  it('stores a summary with the local owner and head, and skips an unchanged one', async () => {
    const { service } = makeService();
    const tid = 'pel:meta';
    const announced: string[] = [];
    service.metaUpdated$.subscribe((id) => announced.push(id));
    await service.saveTournamentMeta(meta(tid), 3, 'i3');
    await service.saveTournamentMeta(meta(tid), 3, 'i3');
    expect(announced).toEqual([tid]);
    expect(await service.getTournamentMeta(tid)).toMatchObject({
      ownerId: `user-${userCounter}`, lastTransactionNumber: 3, lastTransactionId: 'i3', syncError: null,
    });

    const error = { tournamentId: tid, errorDetail: 'GAP-IN-TRANSACTION-NUMBERS' as const, lastValidTransactionId: 'x', lastValidTransactionNumber: 1 };
    await service.saveTournamentMeta(meta(tid), 3, 'i3', error);
    expect(announced).toEqual([tid, tid]);
    await service.saveTournamentSyncError(tid, null);
    expect((await service.getTournamentMeta(tid))?.syncError).toBeNull();
    await expect(service.saveTournamentSyncError('pel:none', null)).rejects.toThrow('Tournament meta not found');

    await service.saveTournamentMeta(meta('pel:another'), 0, 'i0');
    expect((await service.listTournamentMeta()).map((m) => m._id)).toEqual(['pel:another', tid]);
    await service.deleteTournamentMeta(tid);
    expect(await service.getTournamentMeta(tid)).toBeUndefined();
    service.close();
  });

  it('reads the live chains of several tournaments together, each by number as read alone', async () => {
    const { service } = makeService();
    const [first, second] = [chain('pel:first', 4), chain('pel:second', 3)];
    // Stored out of order, with a deleted record in each chain.
    await service.saveTournament('pel:second', [...second].reverse());
    await service.saveTournament('pel:first', [first[2]!, first[0]!, first[3]!, first[1]!]);
    await service.deleteTransactionAfter('pel:first', 2);
    await service.deleteTransactionAfter('pel:second', 1);

    const chains = await service.getTransactionsOfTournaments(['pel:second', 'pel:unknown', 'pel:first']);
    expect([...chains.keys()]).toEqual(['pel:second', 'pel:unknown', 'pel:first']);
    expect(numbers(chains.get('pel:first')!)).toEqual([0, 1, 2]);
    expect(numbers(chains.get('pel:second')!)).toEqual([0, 1]);
    expect(chains.get('pel:unknown')).toEqual([]);
    for (const tid of ['pel:first', 'pel:second']) expect(chains.get(tid)).toEqual(await service.getTransactions(tid));
    expect(await service.getTransactionsOfTournaments([])).toEqual(new Map());
    service.close();
  });

  it('reads the chain heads of several tournaments together, as the single reads find them', async () => {
    const { service } = makeService();
    await service.saveTournament('pel:first', chain('pel:first', 4));
    await service.saveTournament('pel:second', chain('pel:second', 3));
    await service.deleteTransactionAfter('pel:first', 1);
    await service.deleteTransactionAfter('pel:second', -1);

    const heads = await service.getChainHeads(['pel:second', 'pel:unknown', 'pel:first']);
    expect([...heads.keys()]).toEqual(['pel:second', 'pel:unknown', 'pel:first']);
    expect(heads.get('pel:first')).toEqual({ latest: await service.getLatestTransaction('pel:first'), count: 4 });
    expect(heads.get('pel:first')!.latest?.number).toBe(1);
    // Every record deleted: no head, but the records still count.
    expect(heads.get('pel:second')).toEqual({ latest: undefined, count: 3 });
    expect(heads.get('pel:unknown')).toEqual({ latest: undefined, count: 0 });
    expect(await service.getChainHeads([])).toEqual(new Map());
    service.close();
  });

  it('stores several summaries at once, only the changed ones, and announces those', async () => {
    const { service } = makeService();
    await service.saveTournamentMeta(meta('pel:same'), 1, 'i1');
    await service.saveTournamentMeta(meta('pel:renamed'), 1, 'i1');
    const announced: string[] = [];
    service.metaUpdated$.subscribe((id) => announced.push(id));
    const update = (tid: string, hash: string, head: number) =>
      ({ meta: meta(tid, hash), lastTransactionNumber: head, lastTransactionId: `i${head}`, syncError: null });

    await service.saveTournamentMetas([update('pel:same', 'h1', 1), update('pel:renamed', 'h2', 1), update('pel:new', 'h1', 5)]);
    expect(announced).toEqual(['pel:renamed', 'pel:new']);
    expect(await service.getTournamentMeta('pel:renamed')).toMatchObject({ hash: 'h2', ownerId: `user-${userCounter}` });
    expect(await service.getTournamentMeta('pel:new')).toMatchObject({ lastTransactionNumber: 5, lastTransactionId: 'i5', syncError: null });
    await service.saveTournamentMetas([]);
    expect(announced).toHaveLength(2);
    service.close();
  });

  describe('importTournamentFromDump', () => {
    const tid = 'pel:import';
    const dumpOf = (transactions: Transaction[]): DatabaseDump => ({
      name: 'Club cup',
      transactions: transactions.map((t) => ({ ...t, _rev: '5-old', sync: { timestamp: 1, deleted: 0, userId: 'u', machineId: 'm' } })),
    });

    it('refuses a dump without a tournament id', async () => {
      const { service } = makeService();
      await expect(service.importTournamentFromDump({ name: 'x', transactions: [] })).rejects.toThrow(
        'No tournament id found in the dump',
      );
      service.close();
    });

    it('refuses an existing tournament before writing anything, and replaces it with overwrite', async () => {
      const { service } = makeService();
      const existing = chain(tid, 3);
      await service.saveTournament(tid, existing);
      const incoming = chain(tid, 2);
      await expect(service.importTournamentFromDump(dumpOf(incoming))).rejects.toThrow('Tournament already exists');
      expect(await service.getTransactions(tid)).toHaveLength(3);

      await service.saveTournamentMeta(meta(tid), 2, 'i2');
      await service.importTournamentFromDump(dumpOf(incoming), true);
      const stored = await service.getTransactions(tid);
      expect(stored.map((t) => t._id)).toEqual(incoming.map((t) => t._id));
      expect(stored.every((t) => generation(t._rev) === 1 && t.sync.userId === `user-${userCounter}`)).toBe(true);
      expect(await service.getTransactionCount(tid)).toBe(5);
      expect(await service.getTournamentMeta(tid)).toBeUndefined();
      service.close();
    });
  });
});

describe('TournamentDbService keeps stored chains sound', () => {
  const synced = (transaction: Transaction, sync: unknown) => ({ ...transaction, _rev: '3-remote', sync }) as StoredTransaction;
  const chainError = { tournamentId: 'pel:meta-error', errorDetail: 'GAP-IN-TRANSACTION-NUMBERS' as const, lastValidTransactionId: 'x', lastValidTransactionNumber: 1 };

  it('clears a stored sync error even when the head is unchanged', async () => {
    const { service } = makeService();
    const tid = chainError.tournamentId;
    await service.saveTournamentMeta(meta(tid), 3, 'i3', chainError);
    await service.saveTournamentMeta(meta(tid), 3, 'i3');
    expect((await service.getTournamentMeta(tid))?.syncError).toBeNull();
    service.close();
  });

  it.each([
    ['deleted as false', { timestamp: 1, deleted: false, userId: 'u', machineId: 'm' }, 0],
    ['deleted as true', { timestamp: 1, deleted: true, userId: 'u', machineId: 'm' }, 1],
    ['no sync record', undefined, 0],
  ])('normalises records from sync with %s', async (_case, sync, deleted) => {
    const { service } = makeService();
    const tid = `pel:normalise-${userCounter}`;
    const [first] = chain(tid, 1);
    await service.saveAllTransactionsFromSync([synced(first!, sync)]);
    const all = await service.getTransactions(tid, { includeDeleted: true });
    expect(all.map((t) => [t.number, t.sync.deleted])).toEqual([[0, deleted]]);
    service.close();
  });

  it('refuses sync records with a malformed change before storing any', async () => {
    const { service } = makeService();
    const tid = 'pel:sync-null-change';
    const [first, second] = chain(tid, 2);
    const broken = { ...second!, changes: [null] } as unknown as Transaction;
    const sync = { timestamp: 1, deleted: 0, userId: 'u', machineId: 'm' };
    await expect(service.saveAllTransactionsFromSync([synced(first!, sync), synced(broken, sync)])).rejects.toThrow(
      `Transaction ${second!._id} has a malformed change at position 0`,
    );
    expect(await service.getTransactionCount(tid)).toBe(0);
    service.close();
  });

  it("refuses sync records under another tournament's _id before storing any", async () => {
    const { service } = makeService();
    const victim = await service.saveTournament('pel:victim', chain('pel:victim', 1));
    const [first, second] = chain('pel:sender', 2);
    const sync = { timestamp: 1, deleted: 0, userId: 'u', machineId: 'm' };
    const forged = synced({ ...second!, _id: victim[0]!._id }, sync);
    await expect(service.saveAllTransactionsFromSync([synced(first!, sync), forged])).rejects.toThrow(
      `Transaction ${victim[0]!._id} does not belong to tournament pel:sender`,
    );
    expect([await service.getTransactions('pel:victim'), await service.getTransactionCount('pel:sender')]).toEqual([victim, 0]);
    service.close();
  });

  it('soft-deletes all of a batch or, when one write fails, none', async () => {
    const { service } = makeService();
    const tid = 'pel:undo-atomic';
    await service.saveTournament(tid, chain(tid, 6));
    const restore = failNumbers(new Set([4]));
    try {
      await expect(service.deleteTransactionAfter(tid, 2)).rejects.toThrow();
    } finally {
      restore();
    }
    expect(numbers(await service.getTransactions(tid))).toEqual([0, 1, 2, 3, 4, 5]);
    service.close();
  });

  it.each([
    ['a clock that runs on', 5000],
    ['a clock an hour behind the undo', 3000 - 3_600_000],
  ])('restores the records the tournament deletion deleted, not branches an undo deleted, with %s', async (_clock, deletedAt) => {
    const { service } = makeService();
    const tid = 'pel:restore-last';
    const original = chain(tid, 6);
    now = 2000;
    await service.saveTournament(tid, original);
    now = 3000;
    await service.deleteTransactionAfter(tid, 2);
    const head = original[2]!;
    const redo = [3, 4].reduce<Transaction[]>((list, number) => {
      const previous = list[list.length - 1] ?? head;
      return [...list, createTransactionRecord(tid, 200 + number, [], `REDO_${number}`, previous.number, previous.internalId)];
    }, []);
    now = 4000;
    await service.saveTournament(tid, redo);
    now = deletedAt;
    await service.deleteAllTransactions(tid);

    await service.restoreTournament(tid);
    const restored = await service.getTransactions(tid);
    expect(numbers(restored)).toEqual([0, 1, 2, 3, 4]);
    expect(restored.slice(3).map((t) => t.name)).toEqual(['REDO_3', 'REDO_4']);
    service.close();
  });

  /** A chain 0..count-1 whose internal ids start with the prefix, which decides where it sorts among others. */
  const chainSortedAs = (tid: string, count: number, prefix: string): Transaction[] =>
    chain(tid, count).map((transaction) => {
      const internalId = `${prefix}${transaction.number}`;
      const basedOn = transaction.number === 0 ? null : `${prefix}${transaction.number - 1}`;
      return { ...transaction, internalId, basedOn, _id: transactionDocId(tid, transaction.number, internalId) };
    });
  const dumpOfChain = (transactions: Transaction[]): DatabaseDump => ({
    name: 'Club cup',
    transactions: transactions.map((t) => ({ ...t, _rev: '1-old', sync: { timestamp: 1, deleted: 0, userId: 'u', machineId: 'm' } })),
  });

  it.each([
    ['sorts first', ['b', 'c', 'a'], [2000, 3000, 4000]],
    ['sorts last', ['a', 'b', 'c'], [2000, 3000, 4000]],
    ['sorts between', ['a', 'c', 'b'], [2000, 3000, 4000]],
    ['sorts between, the clock an hour behind at the deletion', ['c', 'a', 'b'], [2000, 3000, 3000 - 3_600_000]],
  ])('after two imports with Replace and a deletion, restores the chain live at the deletion when its first id %s', async (_order, prefixes, times) => {
    const [storedAs, firstAs, liveAs] = prefixes as [string, string, string];
    const [importedAt, replacedAt, deletedAt] = times as [number, number, number];
    const { service } = makeService();
    const tid = 'pel:restore-replaced';
    now = 1000;
    await service.saveTournament(tid, chainSortedAs(tid, 4, storedAs));
    now = importedAt;
    await service.importTournamentFromDump(dumpOfChain(chainSortedAs(tid, 3, firstAs)), true);
    now = replacedAt;
    const live = chainSortedAs(tid, 2, liveAs);
    await service.importTournamentFromDump(dumpOfChain(live), true);
    now = deletedAt;
    await service.deleteAllTransactions(tid);

    await service.restoreTournament(tid);
    expect((await service.getTransactions(tid)).map((t) => t.internalId)).toEqual(live.map((t) => t.internalId));
    // Live again, it is left as it is: a second restore brings back no replaced chain beside it.
    await service.restoreTournament(tid);
    expect(await service.getTransactions(tid)).toHaveLength(2);
    expect(await service.getTransactionCount(tid)).toBe(9);
    service.close();
  });

  describe('importTournamentFromDump', () => {
    const dumpOf = (transactions: Transaction[]): DatabaseDump => ({
      name: 'Club cup',
      transactions: transactions.map((t) => ({ ...t, _rev: '5-old', sync: { timestamp: 1, deleted: 0, userId: 'u', machineId: 'm' } })),
    });
    const relinked = (list: Transaction[], at: number, change: Partial<Transaction>) =>
      list.map((t, index) => (index === at ? { ...t, ...change } : t));

    it('never overwrites the record of another tournament', async () => {
      const { service } = makeService();
      const [victim, intruder] = ['pel:victim', 'pel:intruder'];
      const victimChain = chain(victim, 2);
      await service.saveTournament(victim, victimChain);
      const dump = dumpOf(relinked(chain(intruder, 1), 0, { _id: victimChain[0]!._id }));

      await expect(service.importTournamentFromDump(dump)).rejects.toThrow(
        `Transaction ${victimChain[0]!._id} does not belong to tournament ${intruder}`,
      );
      expect((await service.getTransactions(victim)).map((t) => t._id)).toEqual(victimChain.map((t) => t._id));
      expect(await service.getTransactionCount(intruder)).toBe(0);
      service.close();
    });

    it.each([
      ['a gap', (list: Transaction[]) => list.filter((t) => t.number !== 2), 'GAP-IN-TRANSACTION-NUMBERS'],
      ['a duplicate number', (list: Transaction[]) => [...list, { ...list[3]!, internalId: 'dup', _id: `${list[3]!.tournamentId}:0000000003:dup` }], 'GAP-IN-TRANSACTION-NUMBERS'],
      ['a wrong basedOn', (list: Transaction[]) => relinked(list, 3, { basedOn: 'nowhere' }), 'TRANSACTION-BASED-ON-INVALID-TRANSACTION'],
      ['a first number other than 0', (list: Transaction[]) => list.slice(1), 'BASE-TRANSACTION-NUMBER'],
      ['a null change', (list: Transaction[]) => relinked(list, 1, { changes: [null] as unknown as Transaction['changes'] }), 'malformed change'],
    ])('refuses a chain with %s and stores nothing', async (_case, breakChain, message) => {
      const { service } = makeService();
      const tid = `pel:broken-${userCounter}`;
      await expect(service.importTournamentFromDump(dumpOf(breakChain(chain(tid, 5))))).rejects.toThrow(message);
      expect(await service.getTransactionCount(tid)).toBe(0);
      service.close();
    });

    it('stores all or nothing: a write failing at the fourth transaction leaves nothing, and the retry succeeds', async () => {
      const { service } = makeService();
      const tid = 'pel:atomic';
      const dump = dumpOf(chain(tid, 6));
      const restore = failNumbers(new Set([3]));
      try {
        await expect(service.importTournamentFromDump(dump)).rejects.toThrow();
      } finally {
        restore();
      }
      expect(await service.getTransactionCount(tid)).toBe(0);
      await service.importTournamentFromDump(dump);
      expect(numbers(await service.getTransactions(tid))).toEqual([0, 1, 2, 3, 4, 5]);
      service.close();
    });

    it('keeps the replaced tournament when an overwriting import fails', async () => {
      const { service } = makeService();
      const tid = 'pel:atomic-overwrite';
      const existing = chain(tid, 3);
      await service.saveTournament(tid, existing);
      const restore = failNumbers(new Set([1]));
      try {
        await expect(service.importTournamentFromDump(dumpOf(chain(tid, 2)), true)).rejects.toThrow();
      } finally {
        restore();
      }
      expect((await service.getTransactions(tid)).map((t) => t._id)).toEqual(existing.map((t) => t._id));
      service.close();
    });
  });
});

describe('TournamentDbService while the signed-in user changes', () => {
  it('waits for the first user before it reads, and reads that user\'s database', async () => {
    const tid = 'pel:first-user';
    const { service: writer, user$: writerUser$ } = makeService();
    await writer.saveTournament(tid, chain(tid, 3));
    const user = writerUser$.value!;
    writer.close();

    // Sign-in has not settled yet: a tournament opened by its address asks before the user is known.
    const user$ = new ReplaySubject<{ _id: string } | null>(1);
    const service = new TournamentDbService({ sport: 'petanque', user$, clock: { now: () => now }, machineId: () => 'machine-1' });
    const read = service.getTransactions(tid);
    await new Promise((resolve) => setTimeout(resolve, 20));
    user$.next(user);
    expect(numbers(await read)).toEqual([0, 1, 2]);
    service.close();
  });

  it("opens a signed-in user's database before anything reads it, and creates no anonymous one unasked", async () => {
    const sport = `open-${++userCounter}`;
    const stored = async () => (await indexedDB.databases()).map(({ name }) => name).filter((name) => name?.includes(sport));
    const user$ = new ReplaySubject<{ _id: string } | null>(1);
    const service = new TournamentDbService({ sport, user$, clock: { now: () => now }, machineId: () => 'machine-1' });
    user$.next(null);
    user$.next({ _id: 'opened' });
    await vi.waitFor(async () => expect(await stored()).toEqual([eventLogDatabaseName(sport, 'opened')]), { timeout: 10_000 });
    service.close();
  });

  it("reads the list's rows as soon as the user is known, once for the callers meanwhile; a row stored later shows", async () => {
    const { service: writer, user$: writerUser$ } = makeService();
    await writer.saveTournamentMeta(meta('pel:early'), 0, 't0');
    const user = writerUser$.value!;
    writer.close();

    const metaReads = vi.spyOn(IDBObjectStore.prototype, 'getAll');
    const tableReads = () => metaReads.mock.contexts.filter((store) => (store as IDBObjectStore).name === 'tournamentMeta').length;
    const user$ = new ReplaySubject<{ _id: string } | null>(1);
    const service = new TournamentDbService({ sport: 'petanque', user$, clock: { now: () => now }, machineId: () => 'machine-1' });
    const switched: string[] = [];
    service.databaseSwitched$.subscribe((name) => switched.push(name));
    // The list and the other readers ask before sign-in has settled.
    const asked = [service.listTournamentMeta(), service.listTournamentMeta()];
    user$.next(user);
    expect(switched).toEqual([service.databaseName]);
    const lists = await Promise.all(asked);
    expect(lists.map((rows) => rows.map((row) => row._id))).toEqual([['pel:early'], ['pel:early']]);
    expect(tableReads()).toBe(1);

    await service.saveTournamentMeta(meta('pel:later'), 0, 't1');
    expect((await service.listTournamentMeta()).map((row) => row._id).sort()).toEqual(['pel:early', 'pel:later']);
    metaReads.mockRestore();
    service.close();
  });

  it('finishes the reads and writes under way on the database they began on', async () => {
    const { service, user$ } = makeService();
    const tid = 'pel:switch';
    await service.saveTournament(tid, chain(tid, 2));
    const first = user$.value!;
    const reads = [service.getTransactions(tid), service.getTransactionsOfTournaments([tid]), service.getChainHeads([tid])];
    const write = service.saveTournament(tid, chain(tid, 3).slice(2));
    user$.next({ _id: `user-${++userCounter}` });
    const [chainRead, chains, heads] = await Promise.all(reads);
    await write;
    expect(numbers(chainRead as StoredTransaction[])).toEqual([0, 1]);
    expect(numbers((chains as Map<string, StoredTransaction[]>).get(tid)!)).toEqual([0, 1]);
    expect((heads as Map<string, { count: number }>).get(tid)!.count).toBe(2);
    // Reads begun after the switch see the new user's database; the first user's write was kept in theirs.
    expect(await service.getTransactions(tid)).toEqual([]);
    user$.next(first);
    expect(numbers(await service.getTransactions(tid))).toEqual([0, 1, 2]);
    service.close();
  });
});

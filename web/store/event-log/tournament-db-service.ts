import Dexie from 'dexie';
import { Subject, type Observable } from 'rxjs';

import { EngineLog } from '../logging';
import type { TimestampGenerator } from '../transactions/change-handler';
import type { TournamentId } from '../records/entities';
import type { ChainError } from '../transactions/transaction-chain';
import type { StoredTransaction, Transaction, TransactionSync } from '../transactions/transaction';
import { checkImportedChain, checkTransactionChanges, checkTransactionId, normaliseSync } from './incoming-transactions';
import { CHAIN_INDEX, type EventLogDatabase, type EventLogIndexedDb } from './event-log-database';
import type { DatabaseDump, TournamentMeta } from './tournament-meta';
import { SharedMetaReads } from './shared-meta-reads';
import { UserDatabases, type UserDatabase } from './user-databases';

export { EventLogDatabase, type EventLogIndexedDb } from './event-log-database';
export { ANONYMOUS_USER_ID, eventLogDatabaseName } from './user-databases';

/** What the event-log database needs of sign-in and sync. */
export interface TournamentDbDeps {
  /** The edition's sport key. */
  sport: string;
  /** The signed-in user, current value first; none while signed out. Nothing is read or stored before its first value. */
  user$: Observable<{ _id: string } | null | undefined>;
  /** The synchronised clock. */
  clock: TimestampGenerator;
  /** This installation's machine id; none before the application is ready. */
  machineId: () => string | undefined;
  indexedDb?: EventLogIndexedDb;
}

type Deleted = TransactionSync['deleted'];

/** The end of one tournament's chain: its latest non-deleted transaction and how many are stored. */
export interface ChainHead {
  latest: StoredTransaction | undefined;
  count: number;
}

/** A tournament's new summary and the head of the chain it was computed from. */
export interface TournamentMetaUpdate {
  meta: TournamentMeta;
  lastTransactionNumber: number;
  lastTransactionId: string;
  syncError: ChainError | null;
}

function isUnchangedMeta(stored: TournamentMeta | undefined, update: TournamentMetaUpdate): boolean {
  return (
    stored !== undefined &&
    !update.syncError &&
    !stored.syncError &&
    stored.hash === update.meta.hash &&
    stored.lastTransactionNumber === update.lastTransactionNumber &&
    stored.lastTransactionId === update.lastTransactionId
  );
}

/**
 * The durable event log of every tournament of the signed-in user. Transactions are never removed:
 * deleting sets `sync.deleted`, so that deletions can be synchronised and undone.
 */
export class TournamentDbService {
  readonly transactionsUpdated$ = new Subject<TournamentId>();
  readonly metaUpdated$ = new Subject<TournamentId>();
  private readonly log = EngineLog.get('TournamentDbService');
  private readonly metaReads = new SharedMetaReads();
  /** Each user has a database of their own; the first is opened once the user is known. */
  private readonly databases: UserDatabases;
  /** The current user's database by name: told once the first user is known, and at each switch. */
  readonly databaseSwitched$: Observable<string>;

  constructor(private readonly deps: TournamentDbDeps) {
    // A row changed: a read under way may not hold it, so whoever asks next reads anew.
    this.metaUpdated$.subscribe(() => this.metaReads.forget());
    this.databases = new UserDatabases(deps.sport, deps.user$, {
      indexedDb: deps.indexedDb,
      // The list's rows are read as soon as the user is known, beside the rest of the start: the
      // list page, created meanwhile or later, finds them read or on their way.
      signedIn: ({ db }) => this.metaReads.readAhead(db, () => db.tournamentMeta.toArray()),
    });
    this.databaseSwitched$ = this.databases.switched$;
  }

  get databaseName(): string {
    return this.databases.name;
  }

  /**
   * A new revision: the previous generation plus one (1 without one), "-", 256 random bits in hex.
   * Made without waiting for the event loop (a digest would), so that a save begun while the page
   * goes away reaches the database.
   */
  static async createRevision(previous?: string): Promise<string> {
    const generation = Number.parseInt(previous?.split('-')[0] ?? '', 10);
    const next = Number.isNaN(generation) ? 1 : generation + 1;
    const random = crypto.getRandomValues(new Uint8Array(32));
    const hash = Array.from(random, (byte) => byte.toString(16).padStart(2, '0')).join('');
    return `${next}-${hash}`;
  }

  /**
   * Stores the transactions in one database transaction, all or none, and announces each.
   * Everything up to the write runs without waiting for the event loop, so the write is under way
   * when a page that is going away (and runs no further task) returns from its event.
   */
  saveTournament(tid: TournamentId, transactions: Transaction[]): Promise<StoredTransaction[]> {
    return this.timed('saveTournament', async (database) => {
      this.log.debug(`Saving tournament ${tid} (${transactions.length} transactions)`);
      const stored: StoredTransaction[] = [];
      for (const transaction of transactions) stored.push(await this.freshCopy(database, transaction, 0));
      try {
        await this.putAll(database.db, stored);
      } catch (error) {
        const names = transactions.map((transaction) => `${transaction._id} - ${transaction.name}`).join(', ');
        this.log.error(`Error saving transactions ${names}`, error);
        throw error;
      }
      for (const _ of stored) this.transactionsUpdated$.next(tid);
      return stored;
    });
  }

  /** Stores what sync brought, all or none: a transaction whose `_id` is not its own is refused. */
  saveAllTransactionsFromSync(transactions: StoredTransaction[]): Promise<void> {
    return this.timed('saveAllTransactionsFromSync', async (database) => {
      if (transactions.length === 0) return;
      for (const transaction of transactions) {
        checkTransactionId(transaction.tournamentId, transaction);
        checkTransactionChanges(transaction);
      }
      const normalised = transactions.map((transaction) => normaliseSync(transaction, () => this.freshSync(database, 0)));
      try {
        await this.putAll(database.db, normalised);
      } catch (error) {
        this.log.error('Error saving transactions from sync', error);
        throw error;
      }
      for (const tid of new Set(transactions.map((transaction) => transaction.tournamentId)))
        this.transactionsUpdated$.next(tid);
    });
  }

  /** Replaces a stored transaction under its next revision; its `sync` record stays. */
  updateTransaction(id: string, transaction: Transaction): Promise<void> {
    return this.timed('updateTransaction', async ({ db }) => {
      try {
        const stored = await db.tournamentTransactions.get(id);
        if (!stored) throw new Error('Transaction not found');
        await db.tournamentTransactions.put({
          ...transaction,
          _id: id,
          _rev: await TournamentDbService.createRevision(stored._rev),
          sync: stored.sync,
        });
        this.transactionsUpdated$.next(stored.tournamentId);
      } catch (error) {
        this.log.error(`Error updating transaction ${id}`, error);
        throw error;
      }
    });
  }

  /** By number; with `includeDeleted` the non-deleted ones come first, then the deleted ones. */
  getTransactions(tid: TournamentId, options: { includeDeleted?: boolean } = {}): Promise<StoredTransaction[]> {
    const includeDeleted = options.includeDeleted ?? false;
    return this.timed('getTransactions', ({ db }) =>
      includeDeleted ? chainRange(db, tid, 0, 1).toArray() : chain(db, tid, 0).toArray(),
    );
  }

  /**
   * The non-deleted transactions of each tournament, by number; an unknown tournament has none. One
   * read transaction with one index request per tournament, on the database itself: a read of its own
   * for each tournament costs several times as much, which the list's rows feel after a large sync.
   */
  getTransactionsOfTournaments(tids: readonly TournamentId[]): Promise<Map<TournamentId, StoredTransaction[]>> {
    return this.timed('getTransactionsOfTournaments', async ({ db }) => {
      if (tids.length === 0) return new Map();
      const database = (await db.open()).backendDB();
      const keyRange = this.deps.indexedDb?.IDBKeyRange ?? IDBKeyRange;
      const index = database.transaction('tournamentTransactions', 'readonly').objectStore('tournamentTransactions').index(CHAIN_INDEX);
      const chains = await Promise.all(
        tids.map(
          (tid) =>
            new Promise<StoredTransaction[]>((resolve, reject) => {
              const request = index.getAll(keyRange.bound([tid, 0, -Infinity], [tid, 0, Infinity]));
              request.onsuccess = () => resolve(request.result as StoredTransaction[]);
              request.onerror = () => reject(request.error);
            }),
        ),
      );
      return new Map(tids.map((tid, position) => [tid, chains[position]!]));
    });
  }

  /**
   * For each tournament its latest non-deleted transaction and the count of all stored ones, read in
   * one read transaction: the full sync asks this of every tournament, and a read of its own for each
   * made that grow with the list.
   */
  getChainHeads(tids: readonly TournamentId[]): Promise<Map<TournamentId, ChainHead>> {
    return this.timed('getChainHeads', async ({ db }) => {
      if (tids.length === 0) return new Map();
      const database = (await db.open()).backendDB();
      const keyRange = this.deps.indexedDb?.IDBKeyRange ?? IDBKeyRange;
      const index = database.transaction('tournamentTransactions', 'readonly').objectStore('tournamentTransactions').index(CHAIN_INDEX);
      const ask = <T>(request: IDBRequest, value: () => T) =>
        new Promise<T>((resolve, reject) => {
          request.onsuccess = () => resolve(value());
          request.onerror = () => reject(request.error);
        });
      const heads = await Promise.all(
        tids.map(async (tid): Promise<ChainHead> => {
          const live = index.openCursor(keyRange.bound([tid, 0, -Infinity], [tid, 0, Infinity]), 'prev');
          const all = index.count(keyRange.bound([tid, 0, -Infinity], [tid, 1, Infinity]));
          const [latest, count] = await Promise.all([
            ask(live, () => live.result?.value as StoredTransaction | undefined),
            ask(all, () => all.result),
          ]);
          return { latest, count };
        }),
      );
      return new Map(tids.map((tid, position) => [tid, heads[position]!]));
    });
  }

  getLatestTransaction(tid: TournamentId): Promise<StoredTransaction | undefined> {
    return this.timed('getLatestTransaction', ({ db }) => chain(db, tid, 0).last());
  }

  getTransactionCount(tid: TournamentId): Promise<number> {
    return this.timed('getTransactionCount', ({ db }) => chainRange(db, tid, 0, 1).count());
  }

  getTransactionsSince(tid: TournamentId, number: number): Promise<StoredTransaction[]> {
    return this.timed('getTransactionsSince', ({ db }) =>
      db.tournamentTransactions
        .where(CHAIN_INDEX)
        .between([tid, 0, number], [tid, 0, Dexie.maxKey], false, true)
        .toArray(),
    );
  }

  getTournamentIdsFromTransactions(): Promise<TournamentId[]> {
    return this.timed('getTournamentIdsFromTransactions', ({ db }) => tournamentIds(db));
  }

  /** The soft-deleted transactions numbered 0 of every tournament: the marks of deleted tournaments. */
  getRemovedFirstTransactions(): Promise<StoredTransaction[]> {
    return this.timed('getRemovedFirstTransactions', async ({ db }) => {
      try {
        const removed: StoredTransaction[] = [];
        for (const tid of await tournamentIds(db))
          removed.push(...(await db.tournamentTransactions.where(CHAIN_INDEX).equals([tid, 1, 0]).toArray()));
        return removed;
      } catch (error) {
        this.log.error('Error getting removed first transactions', error);
        throw error;
      }
    });
  }

  deleteTransactionAfter(tid: TournamentId, number: number): Promise<void> {
    return this.timed('deleteTransactionAfter', async ({ db }) => {
      try {
        const after = await db.tournamentTransactions
          .where(CHAIN_INDEX)
          .between([tid, 0, number], [tid, 0, Dexie.maxKey], false, true)
          .toArray();
        await this.softDeleteBatch(db, after);
      } catch (error) {
        this.log.error(`Error deleting transactions after ${number} for tournament ${tid}`, error);
        throw error;
      }
      this.transactionsUpdated$.next(tid);
    });
  }

  deleteAllTransactions(tid: TournamentId): Promise<void> {
    return this.timed('deleteAllTransactions', async ({ db }) => {
      await this.putAll(db, await this.softDeleted(await chain(db, tid, 0).toArray(), await deletionTime(db, tid, this.deps.clock)));
      this.transactionsUpdated$.next(tid);
    });
  }

  markTransactionsAsDeleted(transactions: Transaction[]): Promise<void> {
    return this.timed('markTransactionsAsDeleted', (database) => this.markAll(database, transactions, 1));
  }

  markTransactionsAsNotDeleted(transactions: Transaction[]): Promise<void> {
    return this.timed('markTransactionsAsNotDeleted', (database) => this.markAll(database, transactions, 0));
  }

  resolveConflicts(tid: TournamentId, kept: Transaction[], removed: Transaction[]): Promise<void> {
    return this.timed('resolveConflicts', async (database) => {
      await this.markAll(database, removed, 1);
      await this.markAll(database, kept, 0);
      this.transactionsUpdated$.next(tid);
    });
  }

  /**
   * Undeletes the chain that was live when the tournament was deleted: the records deleted together
   * with its latest deleted first transaction. Every deletion of a first transaction (the
   * tournament's, or an import that replaced it) is stamped after the ones before, whatever the
   * clock says, so the latest stamp is that deletion; chains an import replaced earlier, and branches
   * an undo or a conflict resolution deleted, stay deleted. A tournament that is live is left as it is.
   */
  restoreTournament(tid: TournamentId): Promise<void> {
    return this.timed('restoreTournament', async (database) => {
      const { db } = database;
      if ((await chain(db, tid, 0).count()) > 0) {
        this.log.warn(`Tournament ${tid} is not deleted, nothing to restore`);
        return;
      }
      const deleted = await chain(db, tid, 1).toArray();
      const marks = deleted.filter((transaction) => transaction.number === 0);
      if (marks.length === 0) return;
      const batch = Math.max(...marks.map((transaction) => transaction.sync.timestamp));
      await this.markAll(database, deleted.filter((transaction) => transaction.sync.timestamp === batch), 0);
      this.transactionsUpdated$.next(tid);
    });
  }

  /**
   * Stores an exported event log; an existing tournament is replaced only with `overwrite`. The chain
   * is checked first and stored in one database transaction: all of it or nothing.
   */
  importTournamentFromDump(dump: DatabaseDump, overwrite = false): Promise<void> {
    return this.timed('importTournamentFromDump', async (database) => {
      const { db } = database;
      const tid = dump.transactions[0]?.tournamentId;
      if (!tid) throw new Error('No tournament id found in the dump');
      checkImportedChain(tid, dump.transactions);
      const meta = await readMeta(db, tid);
      const replaced = await chain(db, tid, 0).toArray();
      if ((meta || replaced.length > 0) && !overwrite) throw new Error('Tournament already exists');
      // Revisions are made before the database transaction: it must not wait for anything else.
      const deletions = await this.softDeleted(replaced, await deletionTime(db, tid, this.deps.clock));
      const imported: StoredTransaction[] = [];
      for (const transaction of dump.transactions) imported.push(await this.freshCopy(database, transaction, 0));
      const { tournamentMeta, tournamentTransactions } = db;
      await db.transaction('rw', tournamentMeta, tournamentTransactions, async () => {
        const existing = await tournamentTransactions.bulkGet(imported.map((transaction) => transaction._id));
        const foreign = existing.find((stored) => stored && stored.tournamentId !== tid);
        if (foreign) throw new Error(`Transaction ${foreign._id} does not belong to tournament ${tid}`);
        if (meta) await tournamentMeta.delete(tid);
        await tournamentTransactions.bulkPut([...deletions, ...imported]);
      });
      if (meta) this.metaUpdated$.next(tid);
      this.transactionsUpdated$.next(tid);
    });
  }

  /** Stores the summary unless it is unchanged; the owner becomes the local user. */
  saveTournamentMeta(
    meta: TournamentMeta,
    lastTransactionNumber: number,
    lastTransactionId: string,
    syncError?: ChainError | null,
  ): Promise<void> {
    return this.saveTournamentMetas([{ meta, lastTransactionNumber, lastTransactionId, syncError: syncError ?? null }]);
  }

  /**
   * Stores the summaries that changed, in one database transaction, and announces each; the owner
   * becomes the local user. A summary is unchanged when its hash and head are and no sync error is
   * stored or given.
   */
  saveTournamentMetas(updates: readonly TournamentMetaUpdate[]): Promise<void> {
    return this.timed('saveTournamentMetas', async ({ db, userId }) => {
      if (updates.length === 0) return;
      const { tournamentMeta } = db;
      let written: TournamentMeta[];
      try {
        written = await db.transaction('rw', tournamentMeta, async () => {
          const stored = await tournamentMeta.bulkGet(updates.map((update) => update.meta._id));
          const changed = updates.filter((update, position) => !isUnchangedMeta(stored[position], update));
          const rows = changed.map(({ meta, lastTransactionNumber, lastTransactionId, syncError }) => ({
            ...meta,
            ownerId: userId,
            lastTransactionNumber,
            lastTransactionId,
            syncError,
          }));
          await tournamentMeta.bulkPut(rows);
          return rows;
        });
      } catch (error) {
        this.log.error(`Error saving tournament meta ${updates.map((update) => update.meta._id).join(', ')}`, error);
        throw error;
      }
      if (written.length < updates.length) this.log.debug(`${updates.length - written.length} tournament metas are the same, skipping save`);
      for (const row of written) this.metaUpdated$.next(row._id);
    });
  }

  saveTournamentSyncError(tid: TournamentId, syncError: ChainError | null): Promise<void> {
    return this.timed('saveTournamentSyncError', async ({ db }) => {
      const stored = await db.tournamentMeta.get(tid);
      if (!stored) throw new Error('Tournament meta not found');
      await this.writeMeta(db, { ...stored, syncError });
    });
  }

  /** The stored summary; a read error also gives none. */
  getTournamentMeta(tid: TournamentId): Promise<TournamentMeta | undefined> {
    return this.timed('getTournamentMeta', ({ db }) => readMeta(db, tid));
  }

  /** Every row; callers that ask while a read runs share it. */
  listTournamentMeta(): Promise<TournamentMeta[]> {
    return this.timed('listTournamentMeta', ({ db }) => this.metaReads.read(db, () => db.tournamentMeta.toArray()));
  }

  deleteTournamentMeta(tid: TournamentId): Promise<void> {
    return this.timed('deleteTournamentMeta', async ({ db }) => {
      try {
        await db.tournamentMeta.delete(tid);
      } catch (error) {
        this.log.error(`Error deleting tournament meta ${tid}`, error);
        throw error;
      }
      this.metaUpdated$.next(tid);
    });
  }

  /** Stops following the user and closes the database once the operations under way have ended. */
  close(): void {
    this.databases.close();
  }

  /** A copy under a generation-1 revision with the sync record of a local write now. */
  private async freshCopy(database: UserDatabase, transaction: Transaction, deleted: Deleted): Promise<StoredTransaction> {
    return { ...transaction, _rev: await TournamentDbService.createRevision(), sync: this.freshSync(database, deleted) };
  }

  private freshSync({ userId }: UserDatabase, deleted: Deleted): TransactionSync {
    return { timestamp: this.deps.clock.now(), deleted, userId, machineId: this.deps.machineId() ?? '' };
  }

  private async softDeleteBatch(db: EventLogDatabase, transactions: StoredTransaction[]): Promise<void> {
    await this.putAll(db, await this.softDeleted(transactions));
  }

  /** Writes all records or, when one write fails, none: a batch left half-written would break a chain. */
  private async putAll(db: EventLogDatabase, transactions: StoredTransaction[]): Promise<void> {
    const table = db.tournamentTransactions;
    await db.transaction('rw', table, () => table.bulkPut(transactions));
  }

  /** Deleted copies under their next revision, all with one deletion time. */
  private async softDeleted(transactions: StoredTransaction[], now = this.deps.clock.now()): Promise<StoredTransaction[]> {
    const deleted: StoredTransaction[] = [];
    for (const stored of transactions) {
      deleted.push({
        ...stored,
        _rev: await TournamentDbService.createRevision(stored._rev),
        sync: { ...stored.sync, deleted: 1, timestamp: now },
      });
    }
    return deleted;
  }

  /** Sets the deletion flag of each; an unknown transaction is stored with that flag. Announces nothing. */
  private async markAll(database: UserDatabase, transactions: Transaction[], deleted: Deleted): Promise<void> {
    const table = database.db.tournamentTransactions;
    for (const transaction of transactions) {
      const stored = await table.get(transaction._id);
      if (!stored) {
        try {
          await table.put(await this.freshCopy(database, transaction, deleted));
        } catch (error) {
          const state = deleted ? 'deleted' : 'not deleted';
          this.log.error(`Error marking transaction ${transaction._id} as ${state}`, error);
        }
      } else if (stored.sync.deleted !== deleted) {
        await table.put({
          ...stored,
          _rev: await TournamentDbService.createRevision(stored._rev),
          sync: { ...stored.sync, deleted },
        });
      }
    }
  }

  private async writeMeta(db: EventLogDatabase, meta: TournamentMeta): Promise<void> {
    try {
      await db.tournamentMeta.put(meta);
    } catch (error) {
      this.log.error(`Error saving tournament meta ${meta._id}`, error);
      throw error;
    }
    this.metaUpdated$.next(meta._id);
  }

  /** Runs the operation on the current user's database, timed. */
  private async timed<T>(operation: string, run: (database: UserDatabase) => Promise<T>): Promise<T> {
    const label = `TournamentDbService-${operation}`;
    EngineLog.time(label);
    try {
      return await this.databases.use(run);
    } finally {
      EngineLog.timeEnd(label);
    }
  }
}

function chain(db: EventLogDatabase, tid: TournamentId, deleted: Deleted) {
  return chainRange(db, tid, deleted, deleted);
}

function chainRange(db: EventLogDatabase, tid: TournamentId, fromDeleted: Deleted, toDeleted: Deleted) {
  return db.tournamentTransactions
    .where(CHAIN_INDEX)
    .between([tid, fromDeleted, Dexie.minKey], [tid, toDeleted, Dexie.maxKey], true, true);
}

async function tournamentIds(db: EventLogDatabase): Promise<TournamentId[]> {
  const keys = await db.tournamentTransactions.orderBy(CHAIN_INDEX).uniqueKeys();
  // The index orders by tournament id first, so equal ids are neighbours.
  const ids = keys.map((key) => (key as unknown as [TournamentId, Deleted, number])[0]);
  return ids.filter((id, index) => id !== ids[index - 1]);
}

/**
 * The time for a deletion that takes the tournament's first transaction: now, or just after the
 * latest such deletion when the clock is behind it, so that the restore finds the latest by its stamp.
 */
async function deletionTime(db: EventLogDatabase, tid: TournamentId, clock: TimestampGenerator): Promise<number> {
  const marks = await db.tournamentTransactions.where(CHAIN_INDEX).equals([tid, 1, 0]).toArray();
  return Math.max(clock.now(), ...marks.map((mark) => mark.sync.timestamp + 1));
}

/** The stored summary; a read error also gives none. */
function readMeta(db: EventLogDatabase, tid: TournamentId): Promise<TournamentMeta | undefined> {
  return db.tournamentMeta.get(tid).catch(() => undefined);
}

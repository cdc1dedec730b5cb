import Dexie, { type Table } from 'dexie';
import { Subject, type Observable, type Subscription } from 'rxjs';

import { EngineLog } from '../logging';
import type { TimestampGenerator } from '../transactions/change-handler';
import type { TournamentId } from '../records/entities';
import type { ChainError } from '../transactions/transaction-chain';
import type { StoredTransaction, Transaction, TransactionSync } from '../transactions/transaction';
import { checkImportedChain, checkTransactionChanges, checkTransactionId, normaliseSync } from './incoming-transactions';
import type { DatabaseDump, TournamentMeta } from './tournament-meta';

export const ANONYMOUS_USER_ID = 'anonymous';

/** One database per sport and user; the table-soccer edition keeps the older name without the sport. */
export function eventLogDatabaseName(sport: string, userId: string): string {
  return sport === 'table_soccer' ? `pel-database-${userId}` : `pel-database-${sport}-${userId}`;
}

const CHAIN_INDEX = '[tournamentId+sync.deleted+number]';

/** The end of one tournament's chain: its latest non-deleted transaction and how many are stored. */
export interface ChainHead {
  latest: StoredTransaction | undefined;
  count: number;
}

export class EventLogDatabase extends Dexie {
  tournamentMeta!: Table<TournamentMeta, string>;
  tournamentTransactions!: Table<StoredTransaction, string>;

  constructor(name: string, indexedDb?: EventLogIndexedDb) {
    super(name, indexedDb);
    this.version(1).stores({
      tournamentMeta: '&_id',
      tournamentTransactions: `&_id,${CHAIN_INDEX}`,
    });
  }
}

/** The indexed database to use instead of the window's: two machines simulated in one process. */
export interface EventLogIndexedDb {
  indexedDB: IDBFactory;
  IDBKeyRange: typeof IDBKeyRange;
}

/** What the event-log database needs of sign-in and sync. */
export interface TournamentDbDeps {
  /** The edition's sport key. */
  sport: string;
  /** The signed-in user, current value first; none while signed out. */
  user$: Observable<{ _id: string } | null | undefined>;
  /** The synchronised clock. */
  clock: TimestampGenerator;
  /** This installation's machine id; none before the application is ready. */
  machineId: () => string | undefined;
  indexedDb?: EventLogIndexedDb;
}

type Deleted = TransactionSync['deleted'];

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
  private readonly dbLog = EngineLog.get('DBService');
  private userId = ANONYMOUS_USER_ID;
  private db: EventLogDatabase;
  private userSubscription: Subscription | undefined;

  constructor(private readonly deps: TournamentDbDeps) {
    this.db = new EventLogDatabase(eventLogDatabaseName(deps.sport, this.userId), deps.indexedDb);
    this.initializeDatabases();
  }

  /** Follows the signed-in user: each user has a database of their own. Started once. */
  initializeDatabases(): void {
    this.userSubscription ??= this.deps.user$.subscribe((user) => this.switchUser(user?._id ?? ANONYMOUS_USER_ID));
  }

  get databaseName(): string {
    return this.db.name;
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
    return this.timed('saveTournament', async () => {
      this.log.debug(`Saving tournament ${tid} (${transactions.length} transactions)`);
      const stored: StoredTransaction[] = [];
      for (const transaction of transactions) stored.push(await this.freshCopy(transaction, 0));
      try {
        await this.putAll(stored);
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
    return this.timed('saveAllTransactionsFromSync', async () => {
      if (transactions.length === 0) return;
      for (const transaction of transactions) {
        checkTransactionId(transaction.tournamentId, transaction);
        checkTransactionChanges(transaction);
      }
      const normalised = transactions.map((transaction) => normaliseSync(transaction, () => this.freshSync(0)));
      try {
        await this.putAll(normalised);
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
    return this.timed('updateTransaction', async () => {
      try {
        const stored = await this.db.tournamentTransactions.get(id);
        if (!stored) throw new Error('Transaction not found');
        await this.db.tournamentTransactions.put({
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
    return this.timed('getTransactions', () =>
      includeDeleted ? this.chainRange(tid, 0, 1).toArray() : this.chain(tid, 0).toArray(),
    );
  }

  /**
   * The non-deleted transactions of each tournament, by number; an unknown tournament has none. One
   * read transaction with one index request per tournament, on the database itself: a read of its own
   * for each tournament costs several times as much, which the list's rows feel after a large sync.
   */
  getTransactionsOfTournaments(tids: readonly TournamentId[]): Promise<Map<TournamentId, StoredTransaction[]>> {
    return this.timed('getTransactionsOfTournaments', async () => {
      if (tids.length === 0) return new Map();
      const database = (await this.db.open()).backendDB();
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
    return this.timed('getChainHeads', async () => {
      if (tids.length === 0) return new Map();
      const database = (await this.db.open()).backendDB();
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
    return this.timed('getLatestTransaction', () => this.chain(tid, 0).last());
  }

  getTransactionCount(tid: TournamentId): Promise<number> {
    return this.timed('getTransactionCount', () => this.chainRange(tid, 0, 1).count());
  }

  getTransactionsSince(tid: TournamentId, number: number): Promise<StoredTransaction[]> {
    return this.timed('getTransactionsSince', () =>
      this.db.tournamentTransactions
        .where(CHAIN_INDEX)
        .between([tid, 0, number], [tid, 0, Dexie.maxKey], false, true)
        .toArray(),
    );
  }

  getTournamentIdsFromTransactions(): Promise<TournamentId[]> {
    return this.timed('getTournamentIdsFromTransactions', async () => {
      const keys = await this.db.tournamentTransactions.orderBy(CHAIN_INDEX).uniqueKeys();
      // The index orders by tournament id first, so equal ids are neighbours.
      const ids = keys.map((key) => (key as unknown as [TournamentId, Deleted, number])[0]);
      return ids.filter((id, index) => id !== ids[index - 1]);
    });
  }

  /** The soft-deleted transactions numbered 0 of every tournament: the marks of deleted tournaments. */
  getRemovedFirstTransactions(): Promise<StoredTransaction[]> {
    return this.timed('getRemovedFirstTransactions', async () => {
      try {
        const removed: StoredTransaction[] = [];
        for (const tid of await this.getTournamentIdsFromTransactions())
          removed.push(...(await this.db.tournamentTransactions.where(CHAIN_INDEX).equals([tid, 1, 0]).toArray()));
        return removed;
      } catch (error) {
        this.log.error('Error getting removed first transactions', error);
        throw error;
      }
    });
  }

  deleteTransactionAfter(tid: TournamentId, number: number): Promise<void> {
    return this.timed('deleteTransactionAfter', async () => {
      try {
        const after = await this.db.tournamentTransactions
          .where(CHAIN_INDEX)
          .between([tid, 0, number], [tid, 0, Dexie.maxKey], false, true)
          .toArray();
        await this.softDeleteBatch(after);
      } catch (error) {
        this.log.error(`Error deleting transactions after ${number} for tournament ${tid}`, error);
        throw error;
      }
      this.transactionsUpdated$.next(tid);
    });
  }

  deleteAllTransactions(tid: TournamentId): Promise<void> {
    return this.timed('deleteAllTransactions', async () => {
      await this.softDeleteBatch(await this.chain(tid, 0).toArray());
      this.transactionsUpdated$.next(tid);
    });
  }

  markTransactionsAsDeleted(transactions: Transaction[]): Promise<void> {
    return this.timed('markTransactionsAsDeleted', () => this.markAll(transactions, 1));
  }

  markTransactionsAsNotDeleted(transactions: Transaction[]): Promise<void> {
    return this.timed('markTransactionsAsNotDeleted', () => this.markAll(transactions, 0));
  }

  resolveConflicts(tid: TournamentId, kept: Transaction[], removed: Transaction[]): Promise<void> {
    return this.timed('resolveConflicts', async () => {
      await this.markAll(removed, 1);
      await this.markAll(kept, 0);
      this.transactionsUpdated$.next(tid);
    });
  }

  /**
   * Undeletes the records that the tournament's deletion deleted: those stamped together with its first
   * transaction, which only that deletion removes. The stamp names the batch, it is not compared with
   * others, so a machine whose clock is behind cannot make an undone branch look like the tournament;
   * branches that an undo or a conflict resolution deleted before stay deleted.
   */
  restoreTournament(tid: TournamentId): Promise<void> {
    return this.timed('restoreTournament', async () => {
      const deleted = await this.chain(tid, 1).toArray();
      const first = deleted.find((transaction) => transaction.number === 0);
      if (!first) return;
      const batch = first.sync.timestamp;
      await this.markAll(deleted.filter((transaction) => transaction.sync.timestamp === batch), 0);
      this.transactionsUpdated$.next(tid);
    });
  }

  /**
   * Stores an exported event log; an existing tournament is replaced only with `overwrite`. The chain
   * is checked first and stored in one database transaction: all of it or nothing.
   */
  importTournamentFromDump(dump: DatabaseDump, overwrite = false): Promise<void> {
    return this.timed('importTournamentFromDump', async () => {
      const tid = dump.transactions[0]?.tournamentId;
      if (!tid) throw new Error('No tournament id found in the dump');
      checkImportedChain(tid, dump.transactions);
      const meta = await this.getTournamentMeta(tid);
      const replaced = await this.chain(tid, 0).toArray();
      if ((meta || replaced.length > 0) && !overwrite) throw new Error('Tournament already exists');
      // Revisions are made before the database transaction: it must not wait for anything else.
      const deletions = await this.softDeleted(replaced);
      const imported: StoredTransaction[] = [];
      for (const transaction of dump.transactions) imported.push(await this.freshCopy(transaction, 0));
      const { tournamentMeta, tournamentTransactions } = this.db;
      await this.db.transaction('rw', tournamentMeta, tournamentTransactions, async () => {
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
    return this.timed('saveTournamentMetas', async () => {
      if (updates.length === 0) return;
      const { tournamentMeta } = this.db;
      let written: TournamentMeta[];
      try {
        written = await this.db.transaction('rw', tournamentMeta, async () => {
          const stored = await tournamentMeta.bulkGet(updates.map((update) => update.meta._id));
          const changed = updates.filter((update, position) => !isUnchangedMeta(stored[position], update));
          const rows = changed.map(({ meta, lastTransactionNumber, lastTransactionId, syncError }) => ({
            ...meta,
            ownerId: this.userId,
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
    return this.timed('saveTournamentSyncError', async () => {
      const stored = await this.db.tournamentMeta.get(tid);
      if (!stored) throw new Error('Tournament meta not found');
      await this.writeMeta({ ...stored, syncError });
    });
  }

  /** The stored summary; a read error also gives none. */
  getTournamentMeta(tid: TournamentId): Promise<TournamentMeta | undefined> {
    return this.timed('getTournamentMeta', () => this.db.tournamentMeta.get(tid).catch(() => undefined));
  }

  listTournamentMeta(): Promise<TournamentMeta[]> {
    return this.timed('listTournamentMeta', () => this.db.tournamentMeta.toArray());
  }

  deleteTournamentMeta(tid: TournamentId): Promise<void> {
    return this.timed('deleteTournamentMeta', async () => {
      try {
        await this.db.tournamentMeta.delete(tid);
      } catch (error) {
        this.log.error(`Error deleting tournament meta ${tid}`, error);
        throw error;
      }
      this.metaUpdated$.next(tid);
    });
  }

  /** Stops following the user and closes the database. */
  close(): void {
    this.userSubscription?.unsubscribe();
    this.userSubscription = undefined;
    this.closeDatabase();
  }

  private switchUser(userId: string): void {
    const name = eventLogDatabaseName(this.deps.sport, userId);
    if (name === this.db.name) return;
    this.closeDatabase();
    this.userId = userId;
    this.db = new EventLogDatabase(name, this.deps.indexedDb);
  }

  private closeDatabase(): void {
    this.db.close();
    this.dbLog.debug(`Database closed for user ${this.userId}`);
  }

  private chain(tid: TournamentId, deleted: Deleted) {
    return this.chainRange(tid, deleted, deleted);
  }

  private chainRange(tid: TournamentId, fromDeleted: Deleted, toDeleted: Deleted) {
    return this.db.tournamentTransactions
      .where(CHAIN_INDEX)
      .between([tid, fromDeleted, Dexie.minKey], [tid, toDeleted, Dexie.maxKey], true, true);
  }

  /** A copy under a generation-1 revision with the sync record of a local write now. */
  private async freshCopy(transaction: Transaction, deleted: Deleted): Promise<StoredTransaction> {
    return { ...transaction, _rev: await TournamentDbService.createRevision(), sync: this.freshSync(deleted) };
  }

  private freshSync(deleted: Deleted): TransactionSync {
    return { timestamp: this.deps.clock.now(), deleted, userId: this.userId, machineId: this.deps.machineId() ?? '' };
  }

  private async softDeleteBatch(transactions: StoredTransaction[]): Promise<void> {
    await this.putAll(await this.softDeleted(transactions));
  }

  /** Writes all records or, when one write fails, none: a batch left half-written would break a chain. */
  private async putAll(transactions: StoredTransaction[]): Promise<void> {
    const table = this.db.tournamentTransactions;
    await this.db.transaction('rw', table, () => table.bulkPut(transactions));
  }

  /** Deleted copies under their next revision, all with one deletion time. */
  private async softDeleted(transactions: StoredTransaction[]): Promise<StoredTransaction[]> {
    const now = this.deps.clock.now();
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
  private async markAll(transactions: Transaction[], deleted: Deleted): Promise<void> {
    for (const transaction of transactions) {
      const stored = await this.db.tournamentTransactions.get(transaction._id);
      if (!stored) {
        try {
          await this.db.tournamentTransactions.put(await this.freshCopy(transaction, deleted));
        } catch (error) {
          const state = deleted ? 'deleted' : 'not deleted';
          this.log.error(`Error marking transaction ${transaction._id} as ${state}`, error);
        }
      } else if (stored.sync.deleted !== deleted) {
        await this.db.tournamentTransactions.put({
          ...stored,
          _rev: await TournamentDbService.createRevision(stored._rev),
          sync: { ...stored.sync, deleted },
        });
      }
    }
  }

  private async writeMeta(meta: TournamentMeta): Promise<void> {
    try {
      await this.db.tournamentMeta.put(meta);
    } catch (error) {
      this.log.error(`Error saving tournament meta ${meta._id}`, error);
      throw error;
    }
    this.metaUpdated$.next(meta._id);
  }

  private async timed<T>(operation: string, run: () => Promise<T>): Promise<T> {
    const label = `TournamentDbService-${operation}`;
    EngineLog.time(label);
    try {
      return await run();
    } finally {
      EngineLog.timeEnd(label);
    }
  }
}

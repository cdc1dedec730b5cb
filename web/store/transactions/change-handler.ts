import type { Subject } from 'rxjs';
import { applyChangeToCollections } from '../changes/apply-handlers';
import { isTransientChange, type Change } from '../changes/changes';
import type { TournamentDatabase } from '../database/tournament-database';
import type { WriteFlags } from '../repositories/write-context';
import { TournamentLock } from './tournament-lock';
import { TransactionFormatMigration } from './transaction-format-migration';
import { createTransactionRecord, type Transaction, type TransactionName } from './transaction';

export interface TimestampGenerator {
  now(): number;
}

export const systemClock: TimestampGenerator = { now: () => Date.now() };

/** Options of the persistence service, passed on to the change handler unchanged. */
export interface PersistenceOptions {
  timestampGenerator?: TimestampGenerator;
  /** No close timer: transactions are made only by a flush. */
  manualMode?: boolean;
  transactionNumber?: number;
  transactionTimestamp?: number;
  internalId?: string;
}

export interface ReplayOptions {
  force?: boolean;
  emit?: boolean;
}

/** What the change handler needs of the tournament streams. */
export interface TransactionPublisher {
  readonly transactionStream: Subject<Transaction>;
}

export const TRANSACTION_CLOSE_DELAY_MS = 100;

/**
 * Transactions a replay applies under one taking of the lock before it yields: an opening replays
 * tens of thousands, and a wait per transaction would cost more than most of them take to apply.
 */
export const REPLAY_RUN = 64;

// Changes are kept and applied as their JSON form: what is logged is exactly
// what a stored or received copy replays, and the collections never share an
// object with a change record (the collections add members to what they hold).

const OWN_MEMBER = (value: unknown): PropertyDescriptor => ({
  value,
  enumerable: true,
  writable: true,
  configurable: true,
});

const hasOwn = Object.prototype.hasOwnProperty;

/**
 * What `JSON.parse(JSON.stringify(value))` gives, built without the text in
 * between; a replay copies every change, and the text costs most of that time.
 */
export function jsonCopy<T>(value: T): T {
  return copyJsonValue(value, false) as T;
}

function copyJsonValue(value: unknown, inList: boolean): unknown {
  switch (typeof value) {
    case 'string':
    case 'boolean':
      return value;
    // The text of -0 is 0, and JSON has no infinite numbers.
    case 'number':
      return Number.isFinite(value) ? value + 0 : null;
    case 'undefined':
    case 'function':
    case 'symbol':
      return inList ? null : undefined;
    case 'object': {
      if (value === null) return null;
      if (Array.isArray(value)) {
        const list = new Array<unknown>(value.length);
        for (let i = 0; i < value.length; i++) list[i] = copyJsonValue(value[i], true);
        return list;
      }
      const prototype = Object.getPrototypeOf(value);
      const plain = prototype === Object.prototype || prototype === null;
      if (!plain || typeof (value as { toJSON?: unknown }).toJSON === 'function') break;
      const record = value as Record<string, unknown>;
      const copy: Record<string, unknown> = {};
      for (const member in record) {
        if (!hasOwn.call(record, member)) continue;
        const copied = copyJsonValue(record[member], false);
        if (copied === undefined) continue;
        // A parsed "__proto__" member is an own member; assigning it would swap the prototype.
        if (member === '__proto__') Object.defineProperty(copy, member, OWN_MEMBER(copied));
        else copy[member] = copied;
      }
      return copy;
    }
  }
  // Dates, other classes and big integers take the round trip itself.
  return JSON.parse(JSON.stringify(value));
}

const isStoredChange = (change: Change) => !isTransientChange(change);

// The write flags and apply options of the hot paths, made once.
const OWN_COPY: WriteFlags = { internal: true, ownsPayload: true };
const INTERNAL: WriteFlags = { internal: true };
const UNLOGGED = { log: false };

/** The name of a change for the log; stored chains may hold what is no change record at all. */
const changeName = (change: Change | null | undefined): string => String(change?.change);

/**
 * Applies the changes of one tournament database, cuts the stored ones into
 * numbered transactions 100 ms after the last change, and replays transactions
 * from elsewhere under the tournament lock.
 */
export class ChangeHandler {
  private changeLog: Change[] = [];
  private transactionLog: Transaction[] = [];
  private newTransactions: Transaction[] = [];
  private currentTransactionName: TransactionName | undefined;
  private closeTimer: ReturnType<typeof setTimeout> | undefined;
  private readonly manualMode: boolean;
  private readonly timestampGenerator: TimestampGenerator;
  private head: { number: number; timestamp: number; internalId: string | undefined };
  // The work the write context runs, made once: a replay passes every change through it.
  private readonly applyToCollections = (change: Change) =>
    applyChangeToCollections(this.db, change);
  private readonly applyReplayedOne = (replayed: { transaction: Transaction; force: boolean }) =>
    this.applyReplayed(replayed.transaction, replayed.force);

  constructor(
    private readonly db: TournamentDatabase,
    private readonly streams: TransactionPublisher,
    options: PersistenceOptions = {},
  ) {
    this.manualMode = options.manualMode ?? false;
    this.timestampGenerator = options.timestampGenerator ?? systemClock;
    this.head = {
      number: options.transactionNumber ?? -1,
      timestamp: options.transactionTimestamp ?? -1,
      internalId: options.internalId,
    };
  }

  get lastTransactionNumber(): number {
    return this.head.number;
  }

  get lastTransactionTimestamp(): number {
    return this.head.timestamp;
  }

  get lastInternalId(): string | undefined {
    return this.head.internalId;
  }

  /** Whether stored changes wait for the transaction being collected, so the head does not cover them yet. */
  get collecting(): boolean {
    return this.changeLog.some(isStoredChange);
  }

  /** Logs the change for the next transaction (when `log`), then applies it to the collections. */
  async applyChange(change: Change, log = true): Promise<void> {
    this.applyAtOnce(change, { log });
  }

  private applyAtOnce(change: Change, { log }: { log: boolean }): void {
    const recorded = jsonCopy(change);
    if (!log) return this.applyOwnCopy(recorded);
    this.changeLog.push(recorded);
    try {
      // A transient change is never stored nor read back from the log: the collections may keep the logged copy.
      this.applyOwnCopy(isTransientChange(recorded) ? recorded : jsonCopy(recorded));
    } catch (error) {
      // A change the collections refuse must not be stored: replaying it would fail the same way.
      this.changeLog.splice(this.changeLog.lastIndexOf(recorded), 1);
      throw error;
    }
    if (!this.manualMode) this.restartCloseTimer();
  }

  /** Applies a copy of a change that nobody else holds: the collections may keep its records. */
  private applyOwnCopy(change: Change): void {
    this.db.writeContext.within(OWN_COPY, this.applyToCollections, change);
  }

  /** Names the transaction being collected; the first name wins. */
  prepareTransaction(name: TransactionName): void {
    this.currentTransactionName ??= name;
  }

  /** Closes the transaction being collected; transient changes alone make none. */
  createTransaction(): Transaction | undefined {
    const changes = this.changeLog.filter(isStoredChange);
    if (changes.length === 0) {
      this.changeLog = [];
      this.currentTransactionName = undefined;
      return undefined;
    }
    const tournamentId = this.db.tournaments.getTournamentId();
    if (!tournamentId) throw new Error('No tournamentId set');
    const continues = this.head.number > -1 && this.head.internalId !== undefined;
    const transaction = createTransactionRecord(
      tournamentId,
      this.timestampGenerator.now(),
      changes,
      this.currentTransactionName,
      continues ? this.head.number : undefined,
      continues ? this.head.internalId : undefined,
    );
    this.changeLog = [];
    this.currentTransactionName = undefined;
    this.transactionLog.push(transaction);
    this.newTransactions.push(transaction);
    if (this.head.number === -1 || transaction.number > this.head.number)
      this.moveHead(transaction, transaction.internalId);
    this.streams.transactionStream.next(transaction);
    return transaction;
  }

  getNewTransactions(clear = false): Transaction[] {
    this.createTransaction();
    const taken = [...this.newTransactions];
    if (clear) this.newTransactions = [];
    return taken;
  }

  getTransactionLog(): Transaction[] {
    this.createTransaction();
    return [...this.transactionLog];
  }

  /** Replays one transaction under the tournament lock; false when it is already reflected. */
  replayTransaction(transaction: Transaction, options: ReplayOptions = {}): Promise<boolean> {
    return TournamentLock.withTournamentLock(transaction.tournamentId, () =>
      this.replayLocked(transaction, options),
    );
  }

  /**
   * Replays the transactions in list order under the tournament lock. A free lock is taken without
   * waiting and held for a run of up to `REPLAY_RUN` transactions of that tournament; a held one is
   * waited for, so an operation that holds or waits for the tournament comes first. After each run
   * the replay gives the lock back and yields, so what waits for it meanwhile gets it then.
   */
  async replayTransactions(
    transactions: Transaction[],
    options: ReplayOptions = {},
  ): Promise<void> {
    const replayAll = async () => {
      let next = 0;
      while (next < transactions.length) {
        const key = transactions[next]!.tournamentId;
        if (!TournamentLock.tryLock(key)) {
          await this.replayTransaction(transactions[next++]!, options);
          continue;
        }
        try {
          const end = Math.min(next + REPLAY_RUN, transactions.length);
          do this.replayLocked(transactions[next++]!, options);
          while (next < end && transactions[next]!.tournamentId === key);
        } finally {
          TournamentLock.releaseLock(key);
        }
        await undefined;
      }
    };
    // A chain replayed into the empty database (opening, reloading) is a bulk load.
    if (this.head.number === -1) await this.db.bulkLoad(replayAll);
    else await replayAll();
  }

  setTransactionState(number: number, timestamp: number, internalId: string | undefined): void {
    this.head = { number, timestamp, internalId };
  }

  /** Forgets the collected changes, the log and the head; keeps new transactions and the pending name. */
  reset(): void {
    this.changeLog = [];
    this.transactionLog = [];
    this.head = { number: -1, timestamp: -1, internalId: undefined };
    this.cancelCloseTimer();
  }

  private replayLocked(transaction: Transaction, options: ReplayOptions): boolean {
    const force = options.force ?? false;
    // Local changes still collecting came first: they are numbered before what arrives now.
    if (this.collecting) this.createTransaction();
    // What the migration and the apply handlers read of the collections they keep to themselves.
    const replayed = { transaction, force };
    if (!this.db.writeContext.within(INTERNAL, this.applyReplayedOne, replayed)) return false;
    this.transactionLog.push(transaction);
    this.moveHead(transaction, transaction.internalId ?? String(transaction.timestamp));
    if (options.emit ?? true) this.streams.transactionStream.next(transaction);
    return true;
  }

  /** Checks that the transaction continues the head and applies its changes; false when it is skipped. */
  private applyReplayed(transaction: Transaction, force: boolean): boolean {
    TransactionFormatMigration.migrate(transaction, this.db);
    const { number, internalId, basedOn } = transaction;
    const last = this.head.number;
    if ((last > -1 && number < last) || (internalId === this.head.internalId && number === last)) {
      console.debug(
        `[${transaction.tournamentId}] Skipped transaction ${number}: this.tournament has a higher or same revision`,
      );
      return false;
    }
    const continuityError =
      number !== last + 1
        ? `Transaction number ${number} is not the next transaction. Last transaction number was ${last}`
        : basedOn && basedOn !== this.head.internalId
          ? `Transaction ${number} is not based on the last transaction`
          : undefined;
    if (continuityError) {
      if (!force) throw new Error(continuityError);
      console.error(continuityError);
    }
    for (const change of transaction.changes) {
      try {
        // Applied without a wait per change: a chain of an opening holds a hundred thousand of them.
        this.applyAtOnce(change, UNLOGGED);
      } catch (error) {
        console.error(`Error while applying change ${changeName(change)} from transaction ${number}`);
        if (!force) throw error;
        console.error(error);
      }
    }
    return true;
  }

  // The head is this handler's own record: moved in place, once per replayed transaction.
  private moveHead(transaction: Transaction, internalId: string): void {
    const head = this.head;
    head.number = transaction.number;
    head.timestamp = transaction.timestamp;
    head.internalId = internalId;
  }

  private restartCloseTimer(): void {
    this.cancelCloseTimer();
    this.closeTimer = setTimeout(() => {
      this.closeTimer = undefined;
      try {
        this.createTransaction();
      } catch (error) {
        console.error(error);
      }
    }, TRANSACTION_CLOSE_DELAY_MS);
  }

  private cancelCloseTimer(): void {
    if (this.closeTimer !== undefined) clearTimeout(this.closeTimer);
    this.closeTimer = undefined;
  }
}

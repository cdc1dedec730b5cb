import { EngineLog } from '../logging';
import type { TournamentId } from '../records/entities';
import type { TournamentDbService } from '../event-log/tournament-db-service';
import { validateTransactionChain } from '../transactions/transaction-chain';
import type { StoredTransaction, Transaction } from '../transactions/transaction';
import { continuesChain, type ChainHead, type LeftTransactionStore } from './left-transactions';
import type { TournamentSyncApi } from './tournament-service-ports';

export interface TournamentSaveQueueDeps {
  db: TournamentDbService;
  sync: TournamentSyncApi;
  /** Shows a failed save of the tournament to the user; `kept` tells whether the local copy holds what failed. */
  showSaveError: (tid: TournamentId, error: unknown, options: { kept: boolean }) => void;
  /** The local copy of what a page going away has not stored yet. */
  left: LeftTransactionStore;
  /** Transactions of the tournament were stored as a branch beside another source's: the organiser must choose. */
  onBranch: (tid: TournamentId) => void;
}

/**
 * The transactions on their way to the event-log database, kept per tournament until they are
 * stored. Saves (and the deletions of an undo) run one at a time, so a chain is stored in number
 * order; a failed save keeps its transactions, and every save first checks where what it stores
 * hangs on the stored chain: a transaction is never dropped because another source stored
 * another of the same number, it is stored beside it as a branch.
 */
export class TournamentSaveQueue {
  private readonly unsaved = new Map<TournamentId, Transaction[]>();
  /** The transactions whose write is under way, by id; an immediate save leaves them to it. */
  private readonly writing = new Map<string, Transaction>();
  private queue: Promise<unknown> = Promise.resolve();
  private readonly log = EngineLog.get('TournamentService');

  constructor(private readonly deps: TournamentSaveQueueDeps) {}

  /** The tournament's transactions not stored yet, by number. */
  unsavedOf(tid: TournamentId): Transaction[] {
    return [...(this.unsaved.get(tid) ?? [])];
  }

  keep(tid: TournamentId, transactions: Transaction[]): void {
    if (transactions.length === 0) return;
    const kept = [...this.unsavedOf(tid), ...transactions].sort((a, b) => a.number - b.number);
    this.unsaved.set(tid, kept);
  }

  /** Drops what an undo to the version removed. */
  dropAbove(tid: TournamentId, number: number): void {
    this.replace(tid, this.unsavedOf(tid).filter((transaction) => transaction.number <= number));
    this.refreshLeft(tid);
  }

  /**
   * Writes the local copy of the tournament's transactions not stored yet, those being written
   * included: a page going away may end before their write does. False when it could not be written.
   */
  keepLeft(tid: TournamentId): boolean {
    return this.deps.left.keep(tid, this.notStored(tid));
  }

  /**
   * Takes back what a page left in the local copy for the tournament, before the tournament is
   * read, and saves it: what the stored chain holds already is left out, what continues it is
   * stored, and what hangs on an earlier stored transaction (another source stored other
   * transactions meanwhile) is stored beside them as a branch. The copy goes once nothing of it is
   * unsaved; while a save fails, it stays for the next opening.
   */
  async takeBackLeft(tid: TournamentId): Promise<void> {
    if (!this.deps.left.holds(tid)) return;
    const known = new Set(this.notStored(tid).map((transaction) => transaction._id));
    const left = this.deps.left.take(tid).filter((transaction) => !known.has(transaction._id));
    if (left.length > 0) this.log.info(`Taking back left transactions ${numbersOf(left)} of ${tid}`);
    this.keep(tid, left);
    await this.save(tid);
  }

  forget(tid: TournamentId): void {
    this.unsaved.delete(tid);
  }

  /**
   * The unsaved transactions that continue a chain ending at the head, to be replayed after it.
   * Those that do not (another source stored other transactions meanwhile) are dropped and logged.
   */
  continuing(tid: TournamentId, head: ChainHead | undefined): Transaction[] {
    const after = this.unsavedOf(tid).filter((transaction) => !head || transaction.number > head.number);
    if (continuesChain(after, head)) {
      this.replace(tid, after);
      return after;
    }
    this.log.warn(`Unsaved transactions ${numbersOf(after)} of ${tid} no longer continue its chain`);
    this.forget(tid);
    return [];
  }

  /** Runs the work once every save and deletion queued before it has ended. */
  enqueue<T>(work: () => Promise<T>): Promise<T> {
    const run = this.queue.then(work);
    this.queue = run.catch(() => undefined);
    return run;
  }

  /** Stores the tournament's unsaved transactions after the saves queued before; never fails. */
  save(tid: TournamentId): Promise<void> {
    return this.enqueue(() => this.saveUnsaved(tid));
  }

  /**
   * Stores the tournament's unsaved transactions at once, beside the saves already queued, for a
   * page that is going away: such a page runs no further task, so this does not read the stored
   * head first. A failure keeps them and is only logged.
   */
  async saveAtOnce(tid: TournamentId): Promise<void> {
    const transactions = this.unsavedOf(tid).filter((transaction) => !this.writing.has(transaction._id));
    if (transactions.length === 0) return;
    // Taken out first, so that a queued save that goes on later does not store them again.
    this.replace(tid, this.unsavedOf(tid).filter((transaction) => !transactions.includes(transaction)));
    let stored: StoredTransaction[];
    try {
      if (!validateTransactionChain([...transactions], { fullChain: false }).isValid)
        throw new Error(`Transactions ${numbersOf(transactions)} do not form a chain`);
      stored = await this.writingAll(transactions, () => this.deps.db.saveTournament(tid, transactions));
    } catch (error) {
      this.keep(tid, transactions);
      this.log.error('Unable to save transaction', error);
      return;
    }
    this.refreshLeft(tid);
    this.deps.sync.emitNewTransactions(tid, stored).catch((error) => this.log.error('Fast sync failed', error));
  }

  private async writingAll<T>(transactions: Transaction[], write: () => Promise<T>): Promise<T> {
    for (const transaction of transactions) this.writing.set(transaction._id, transaction);
    try {
      return await write();
    } finally {
      for (const transaction of transactions) this.writing.delete(transaction._id);
    }
  }

  /** The tournament's transactions not stored yet, unsaved or being written, by number. */
  private notStored(tid: TournamentId): Transaction[] {
    const writing = [...this.writing.values()].filter((transaction) => transaction.tournamentId === tid);
    const unsaved = this.unsavedOf(tid).filter((transaction) => !this.writing.has(transaction._id));
    return [...writing, ...unsaved].sort((a, b) => a.number - b.number);
  }

  /** After a save: a local copy left for the tournament shrinks to what is still not stored. */
  private refreshLeft(tid: TournamentId): void {
    if (this.deps.left.holds(tid)) this.keepLeft(tid);
  }

  private async saveUnsaved(tid: TournamentId): Promise<void> {
    let stored: StoredTransaction[];
    let branches: boolean;
    try {
      const placed = await this.place(tid);
      if (placed.toStore.length === 0) {
        // All stored already, by the write a page began as it went away: its local copy goes.
        this.refreshLeft(tid);
        return;
      }
      stored = await this.writingAll(placed.toStore, () => this.deps.db.saveTournament(tid, placed.toStore));
      // Sync may have stored another machine's transaction of the same number in the meantime.
      branches = placed.branches || !(await this.storedChainIsWhole(tid, placed.toStore[0]!.number));
    } catch (error) {
      this.log.error('Unable to save transaction', error);
      // Kept as for a page going away, so that a crash or a reload before the next save loses nothing.
      const kept = this.keepLeft(tid);
      this.deps.showSaveError(tid, error, { kept });
      return;
    }
    const saved = new Set(stored.map((transaction) => transaction._id));
    this.replace(tid, this.unsavedOf(tid).filter((transaction) => !saved.has(transaction._id)));
    this.refreshLeft(tid);
    if (branches) {
      // The server would refuse a batch that does not continue its chain: the organiser chooses first.
      this.log.warn(`Transactions ${numbersOf(stored)} of ${tid} were stored as a branch beside another source's`);
      this.deps.onBranch(tid);
      return;
    }
    this.deps.sync.emitNewTransactions(tid, stored).catch((error) => this.log.error('Fast sync failed', error));
  }

  /**
   * Where the tournament's unsaved transactions (one chain, by number) go: those stored already, by
   * an earlier save that failed half-way, are taken out; the rest must hang on a stored
   * transaction. They branch when another transaction already holds their first number, or when
   * what they hang on was dropped from the live chain. Transactions kept during the reads stay
   * unsaved for the next save.
   */
  private async place(tid: TournamentId): Promise<{ toStore: Transaction[]; branches: boolean }> {
    const first = this.unsavedOf(tid)[0];
    if (!first) return { toStore: [], branches: false };
    const near = await this.deps.db.getTransactionsSince(tid, first.number - 2);
    const storedIds = new Set(near.map((transaction) => transaction._id));
    this.replace(tid, this.unsavedOf(tid).filter((transaction) => !storedIds.has(transaction._id)));
    const toStore = this.unsavedOf(tid);
    const next = toStore[0];
    if (!next) return { toStore, branches: false };
    if (!validateTransactionChain([...toStore], { fullChain: false }).isValid)
      throw new Error(`Transactions ${numbersOf(toStore)} do not form a chain`);
    const occupied = near.some((transaction) => transaction.number >= next.number);
    if (next.number === 0 && !next.basedOn) return { toStore, branches: occupied };
    const isParent = (transaction: StoredTransaction) => transaction.internalId === next.basedOn && transaction.number === next.number - 1;
    if (near.some(isParent)) return { toStore, branches: occupied };
    // Rare: what they hang on was soft-deleted (a conflict resolved elsewhere, say); only the whole log tells.
    const all = await this.deps.db.getTransactions(tid, { includeDeleted: true });
    if (all.some(isParent)) return { toStore, branches: true };
    throw new Error(`Transactions ${numbersOf(toStore)} do not continue the stored chain`);
  }

  /** Whether the live transactions from the one before the number on form one chain. */
  private async storedChainIsWhole(tid: TournamentId, number: number): Promise<boolean> {
    const near = await this.deps.db.getTransactionsSince(tid, number - 2);
    return validateTransactionChain(near, { fullChain: false }).isValid;
  }

  private replace(tid: TournamentId, transactions: Transaction[]): void {
    if (transactions.length === 0) this.unsaved.delete(tid);
    else this.unsaved.set(tid, transactions);
  }
}

const numbersOf = (transactions: Transaction[]) => transactions.map((transaction) => transaction.number).join(', ');

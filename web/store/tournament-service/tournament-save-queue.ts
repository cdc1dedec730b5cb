import { EngineLog } from '../logging';
import type { TournamentId } from '../records/entities';
import type { TournamentDbService } from '../event-log/tournament-db-service';
import { validateTransactionChain } from '../transactions/transaction-chain';
import type { StoredTransaction, Transaction } from '../transactions/transaction';
import type { TournamentSyncApi } from './tournament-service-ports';

export interface TournamentSaveQueueDeps {
  db: TournamentDbService;
  sync: TournamentSyncApi;
  /** Shows a failed save to the user. */
  showSaveError: (error: unknown) => void;
}

type Head = Pick<Transaction, 'number' | 'internalId'>;

/** Whether the transactions, in number order, continue the stored chain whose head is given. */
function continuesChain(transactions: Transaction[], head: Head | undefined): boolean {
  const first = transactions[0];
  if (!first) return true;
  const continuesHead = head
    ? first.number === head.number + 1 && first.basedOn === head.internalId
    : first.number === 0 && !first.basedOn;
  return continuesHead && validateTransactionChain([...transactions], { fullChain: false }).isValid;
}

/**
 * The transactions on their way to the event-log database, kept per tournament until they are
 * stored. Saves (and the deletions of an undo) run one at a time, so a chain is stored in number
 * order; a failed save keeps its transactions, and every save first checks that what it stores
 * continues the stored chain.
 */
export class TournamentSaveQueue {
  private readonly unsaved = new Map<TournamentId, Transaction[]>();
  /** Ids of the transactions whose write is under way; an immediate save leaves them to it. */
  private readonly writing = new Set<string>();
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
  }

  forget(tid: TournamentId): void {
    this.unsaved.delete(tid);
  }

  /**
   * The unsaved transactions that continue a chain ending at the head, to be replayed after it.
   * Those that do not (another source stored other transactions meanwhile) are dropped and logged.
   */
  continuing(tid: TournamentId, head: Head | undefined): Transaction[] {
    const after = this.unsavedOf(tid).filter((transaction) => !head || transaction.number > head.number);
    if (continuesChain(after, head)) {
      this.replace(tid, after);
      return after;
    }
    this.log.warn(`Unsaved transactions ${after.map((t) => t.number).join(', ')} of ${tid} no longer continue its chain`);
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
        throw new Error(`Transactions ${transactions.map((t) => t.number).join(', ')} do not form a chain`);
      stored = await this.writingAll(transactions, () => this.deps.db.saveTournament(tid, transactions));
    } catch (error) {
      this.keep(tid, transactions);
      this.log.error('Unable to save transaction', error);
      return;
    }
    this.deps.sync.emitNewTransactions(tid, stored).catch((error) => this.log.error('Fast sync failed', error));
  }

  private async writingAll<T>(transactions: Transaction[], write: () => Promise<T>): Promise<T> {
    for (const transaction of transactions) this.writing.add(transaction._id);
    try {
      return await write();
    } finally {
      for (const transaction of transactions) this.writing.delete(transaction._id);
    }
  }

  private async saveUnsaved(tid: TournamentId): Promise<void> {
    let stored: StoredTransaction[];
    try {
      const head = await this.deps.db.getLatestTransaction(tid);
      // Those at or below the stored head were stored by an earlier save that failed half-way.
      const transactions = this.unsavedOf(tid).filter((transaction) => !head || transaction.number > head.number);
      this.replace(tid, transactions);
      if (transactions.length === 0) return;
      if (!continuesChain(transactions, head))
        throw new Error(`Transactions ${transactions.map((t) => t.number).join(', ')} do not continue the stored chain`);
      stored = await this.writingAll(transactions, () => this.deps.db.saveTournament(tid, transactions));
    } catch (error) {
      this.log.error('Unable to save transaction', error);
      this.deps.showSaveError(error);
      return;
    }
    const saved = new Set(stored.map((transaction) => transaction._id));
    this.replace(tid, this.unsavedOf(tid).filter((transaction) => !saved.has(transaction._id)));
    this.deps.sync.emitNewTransactions(tid, stored).catch((error) => this.log.error('Fast sync failed', error));
  }

  private replace(tid: TournamentId, transactions: Transaction[]): void {
    if (transactions.length === 0) this.unsaved.delete(tid);
    else this.unsaved.set(tid, transactions);
  }
}

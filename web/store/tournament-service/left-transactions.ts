import { EngineLog } from '../logging';
import { errorMessageOf } from '../logging/error-message';
import { checkTransactionChanges, checkTransactionId } from '../event-log/incoming-transactions';
import type { TournamentId } from '../records/entities';
import { validateTransactionChain } from '../transactions/transaction-chain';
import type { Transaction } from '../transactions/transaction';

// A page that is reloaded or closed may end before the event-log database has stored what the page
// handed it: Chromium does not finish such a write. Local storage is written at once, so the
// transactions not stored yet are kept there too, until a save stores them or the tournament opens again.

/** The part of the Web Storage interface used here. */
export type KeyValueStorage = Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>;

const KEY_PREFIX = 'pel-left-transactions';

export type ChainHead = Pick<Transaction, 'number' | 'internalId'>;

/** Whether the transactions, in number order, continue the stored chain whose head is given. */
export function continuesChain(transactions: Transaction[], head: ChainHead | undefined): boolean {
  const first = transactions[0];
  if (!first) return true;
  const continuesHead = head
    ? first.number === head.number + 1 && first.basedOn === head.internalId
    : first.number === 0 && !first.basedOn;
  return continuesHead && validateTransactionChain([...transactions], { fullChain: false }).isValid;
}

/**
 * The transactions of each tournament a page left behind, in local storage under a key of the
 * event-log database (its name holds sport and user) and the tournament. Writing never throws: a
 * full storage is logged, and then only the event-log write the page began can keep the change.
 */
export class LeftTransactionStore {
  private readonly log = EngineLog.get('TournamentService');

  constructor(
    private readonly storage: KeyValueStorage | undefined,
    private readonly databaseName: () => string,
  ) {}

  /** Replaces what is kept for the tournament; false when nothing could be written. */
  keep(tid: TournamentId, transactions: Transaction[]): boolean {
    if (transactions.length === 0) return this.remove(tid);
    try {
      this.storage?.setItem(this.key(tid), JSON.stringify(transactions));
      return this.storage !== undefined;
    } catch (error) {
      this.log.error(`Unable to keep ${transactions.length} unsaved transactions of ${tid} in local storage`, error);
      return false;
    }
  }

  /** Whether anything is kept for the tournament. */
  holds(tid: TournamentId): boolean {
    return this.read(tid) !== null;
  }

  /**
   * What is kept for the tournament; an unreadable entry, or one holding a record that is not one
   * of the tournament's transactions, is removed with a log line and reads as nothing.
   */
  take(tid: TournamentId): Transaction[] {
    const text = this.read(tid);
    if (text === null) return [];
    try {
      const parsed: unknown = JSON.parse(text);
      if (!Array.isArray(parsed)) throw new Error('not a list');
      const transactions = parsed as Transaction[];
      for (const transaction of transactions) {
        checkTransactionId(tid, transaction);
        checkTransactionChanges(transaction);
      }
      return transactions;
    } catch (error) {
      this.log.error(`Dropping the unreadable unsaved transactions of ${tid}: ${errorMessageOf(error)}`);
      this.remove(tid);
      return [];
    }
  }

  remove(tid: TournamentId): boolean {
    try {
      this.storage?.removeItem(this.key(tid));
      return true;
    } catch (error) {
      this.log.error(`Unable to remove the unsaved transactions of ${tid} from local storage`, error);
      return false;
    }
  }

  private read(tid: TournamentId): string | null {
    try {
      return this.storage?.getItem(this.key(tid)) ?? null;
    } catch (error) {
      this.log.error(`Unable to read the unsaved transactions of ${tid} from local storage`, error);
      return null;
    }
  }

  private key(tid: TournamentId): string {
    return `${KEY_PREFIX}:${this.databaseName()}:${tid}`;
  }
}

/** The window's local storage; none where there is none (a worker, a Node tool). */
export function windowStorage(): KeyValueStorage | undefined {
  try {
    return globalThis.localStorage ?? undefined;
  } catch {
    // A browser that forbids local storage throws on access.
    return undefined;
  }
}

import type { TournamentId } from '../records/entities';
import { validateTransactionChain } from '../transactions/transaction-chain';
import { transactionDocId, type StoredTransaction, type Transaction, type TransactionSync } from '../transactions/transaction';

// Records that arrive from outside (a sync, a dump file) are checked and brought into the stored
// form before they are written: a record the compound index cannot see, or a change nothing can
// apply, would make a tournament look empty or impossible to open.

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

/** Throws when a change of the transaction is not a change record. */
export function checkTransactionChanges(transaction: Transaction): void {
  const changes: unknown = transaction.changes;
  if (!Array.isArray(changes)) throw new Error(`Transaction ${transaction._id} has no list of changes`);
  changes.forEach((change, index) => {
    if (!isRecord(change) || typeof change['change'] !== 'string')
      throw new Error(`Transaction ${transaction._id} has a malformed change at position ${index}`);
  });
}

/** The record with a `sync` whose `deleted` is 0 or 1, so that the compound index holds it. */
export function normaliseSync(transaction: StoredTransaction, fresh: () => TransactionSync): StoredTransaction {
  const sync: unknown = transaction.sync;
  if (!isRecord(sync)) return { ...transaction, sync: fresh() };
  return { ...transaction, sync: { ...(sync as unknown as TransactionSync), deleted: sync['deleted'] ? 1 : 0 } };
}

/**
 * Throws unless the transaction belongs to the tournament and is stored under the `_id` that
 * tournament, number and internal id give: any other `_id` could name, and so overwrite, a
 * transaction of another tournament.
 */
export function checkTransactionId(tid: TournamentId, transaction: Transaction): void {
  if (transaction.tournamentId !== tid || transaction._id !== transactionDocId(tid, transaction.number, transaction.internalId))
    throw new Error(`Transaction ${transaction._id} does not belong to tournament ${tid}`);
}

/**
 * Throws unless the transactions form the whole chain of the tournament from 0, each under the
 * `_id` that tournament, number and internal id give, with well-formed changes.
 */
export function checkImportedChain(tid: TournamentId, transactions: Transaction[]): void {
  for (const transaction of transactions) {
    checkTransactionId(tid, transaction);
    checkTransactionChanges(transaction);
  }
  const { error } = validateTransactionChain([...transactions], { fullChain: true });
  if (error) throw new Error(`The transactions of tournament ${tid} do not form one chain: ${error.errorDetail}`);
}

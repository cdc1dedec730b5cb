import { z } from 'zod';
import { slicePacer } from './slices.js';

const id = z.string().min(1).max(512);

/** A transaction as the program keeps it; unknown members pass through untouched. */
export const storedTransactionSchema = z
  .object({
    _id: id,
    _rev: z.string().min(1).max(200),
    tournamentId: id,
    timestamp: z.number().finite(),
    changes: z.array(z.unknown()),
    number: z.number().int().min(0),
    basedOn: z.string().max(512).nullable().optional(),
    name: z.string().max(512).optional(),
    internalId: id,
    format: z.number().optional(),
    sync: z
      .object({
        timestamp: z.number().finite(),
        deleted: z.union([z.literal(0), z.literal(1)]),
        userId: z.string().max(512).optional(),
        machineId: z.string().max(512).optional(),
      })
      .passthrough(),
  })
  .passthrough();

export type StoredTransaction = z.infer<typeof storedTransactionSchema>;

/** The generation number in front of a revision text ("3-ab…" → 3); 0 when there is none. */
export function revisionGeneration(rev: string | undefined): number {
  const generation = Number.parseInt(rev?.split('-')[0] ?? '', 10);
  return Number.isNaN(generation) ? 0 : generation;
}

/**
 * The live transactions in chain order when they follow `previous` (or start a chain without it): numbered one
 * after another from there, each once, each based on the one before. Nothing when they do not. Worked a slice
 * at a time, and without a sort: each transaction goes to the place its number names.
 */
export async function liveChainOrder(transactions: readonly StoredTransaction[], previous?: StoredTransaction): Promise<StoredTransaction[] | undefined> {
  const pace = slicePacer();
  const live: StoredTransaction[] = [];
  for (const transaction of transactions) {
    await pace();
    if (transaction.sync.deleted === 0) live.push(transaction);
  }
  const first = previous ? previous.number + 1 : 0;
  const ordered: StoredTransaction[] = new Array<StoredTransaction>(live.length);
  for (const transaction of live) {
    await pace();
    const place = transaction.number - first;
    if (!(place >= 0 && place < live.length) || ordered[place]) return undefined;
    ordered[place] = transaction;
  }
  const seen = new Set<string>();
  for (let index = 0; index < ordered.length; index++) {
    await pace();
    const transaction = ordered[index];
    if (seen.has(transaction.internalId)) return undefined;
    seen.add(transaction.internalId);
    const before = index === 0 ? previous : ordered[index - 1];
    if (before ? transaction.basedOn !== before.internalId : transaction.basedOn) return undefined;
  }
  return ordered;
}

/** `<tournament id>:<number, ten digits at least>:<internal id>`, the only `_id` a transaction may have. */
export function transactionDocId(tournamentId: string, number: number, internalId: string): string {
  return `${tournamentId}:${String(number).padStart(10, '0')}:${internalId}`;
}

/** Whether a transaction is named for its own tournament, number and internal id (and so names no other). */
export function isOwnTransactionId(transaction: StoredTransaction): boolean {
  return transaction._id === transactionDocId(transaction.tournamentId, transaction.number, transaction.internalId);
}

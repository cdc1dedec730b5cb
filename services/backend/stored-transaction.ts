import { z } from 'zod';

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

/** The full-chain rule over the live transactions: from number 0, consecutive, each based on the one before. */
export function isValidChain(transactions: readonly StoredTransaction[]): boolean {
  const live = transactions.filter((transaction) => transaction.sync.deleted === 0).sort((a, b) => a.number - b.number);
  const seen = new Set<string>();
  return live.every((transaction, index) => {
    if (seen.has(transaction.internalId)) return false;
    seen.add(transaction.internalId);
    if (transaction.number !== index) return false;
    return index === 0 ? !transaction.basedOn : transaction.basedOn === live[index - 1].internalId;
  });
}

/** `<tournament id>:<number, ten digits at least>:<internal id>`, the only `_id` a transaction may have. */
export function transactionDocId(tournamentId: string, number: number, internalId: string): string {
  return `${tournamentId}:${String(number).padStart(10, '0')}:${internalId}`;
}

/** Whether a transaction is named for its own tournament, number and internal id (and so names no other). */
export function isOwnTransactionId(transaction: StoredTransaction): boolean {
  return transaction._id === transactionDocId(transaction.tournamentId, transaction.number, transaction.internalId);
}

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

/** `<_id of the latest live transaction>:<count of all>`, the text both sides compare. */
export function syncStateText(transactions: readonly StoredTransaction[]): string | undefined {
  const live = transactions.filter((transaction) => transaction.sync.deleted === 0);
  if (live.length === 0) return undefined;
  const latest = live.reduce((a, b) => (b.number > a.number ? b : a));
  return `${latest._id}:${transactions.length}`;
}

import type { TournamentId } from '../records/entities';

export type ChainErrorDetail =
  | 'BASE-TRANSACTION-NUMBER'
  | 'BASE-TRANSACTION-BASED-ON'
  | 'GAP-IN-TRANSACTION-NUMBERS'
  | 'TRANSACTION-BASED-ON-INVALID-TRANSACTION'
  | 'DUPLICATE-TRANSACTION-REFERENCE';

export interface ChainError {
  tournamentId: TournamentId;
  errorDetail: ChainErrorDetail;
  lastValidTransactionId: string | null;
  lastValidTransactionNumber: number | null;
}

export interface ChainCheckResult {
  isValid: boolean;
  error?: ChainError;
}

/** The members the check reads. */
export interface ChainLink {
  _id: string;
  tournamentId: TournamentId;
  number: number;
  basedOn?: string | null;
  internalId?: string;
}

const isSet = (value: unknown) => value !== null && value !== undefined;

/**
 * Whether the transactions form one unbroken chain, and where it first breaks.
 * Sorts the given list in place by number: callers go on with it in chain order.
 */
export function validateTransactionChain<T extends ChainLink>(
  transactions: T[],
  options: { fullChain?: boolean } = {},
): ChainCheckResult {
  const fullChain = options.fullChain ?? true;
  transactions.sort((a, b) => a.number - b.number);
  const first = transactions[0];
  if (!first) return { isValid: true };
  const broken = (
    errorDetail: ChainErrorDetail,
    lastValidTransactionId: string | null = null,
    lastValidTransactionNumber: number | null = null,
  ): ChainCheckResult => ({
    isValid: false,
    error: {
      tournamentId: first.tournamentId,
      errorDetail,
      lastValidTransactionId,
      lastValidTransactionNumber,
    },
  });

  if (fullChain && first.number !== 0) return broken('BASE-TRANSACTION-NUMBER');
  if (fullChain && isSet(first.basedOn)) return broken('BASE-TRANSACTION-BASED-ON');
  const seen = new Set([first.internalId]);
  for (let i = 1; i < transactions.length; i++) {
    const current = transactions[i]!;
    const previous = transactions[i - 1]!;
    if (current.number !== first.number + i)
      return broken('GAP-IN-TRANSACTION-NUMBERS', previous._id, previous.number);
    if (current.basedOn !== previous.internalId) {
      return broken(
        'TRANSACTION-BASED-ON-INVALID-TRANSACTION',
        previous.internalId ?? null,
        previous.number,
      );
    }
    if (seen.has(current.internalId))
      return broken('DUPLICATE-TRANSACTION-REFERENCE', previous._id, previous.number);
    seen.add(current.internalId);
  }
  return { isValid: true };
}

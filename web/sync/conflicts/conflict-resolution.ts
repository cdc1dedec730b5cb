import { Logger } from '../../shell/logging';
import type { TournamentDbService } from '../../store/event-log';
import type { StoredTransaction } from '../../store/transactions/transaction';
import type { SyncState } from '../full-sync/sync-state';

/** The dialog reads only `tournamentId`; the loader passes its chain-check error, which carries it. */
export interface ConflictResolutionDialogData {
  tournamentId: string;
}

export type ConflictResolutionResult = { action: 'cancel' } | { action: 'resolved'; transactions: StoredTransaction[] };

export const NOTHING_TO_KEEP = 'Prevented resolving conflicts with no transactions to keep';

export interface ConflictResolutionDeps {
  db: Pick<TournamentDbService, 'getTransactions' | 'resolveConflicts'>;
  state: Pick<SyncState, 'triggerFullTournamentSync$'>;
}

export type ResolveOutcome =
  | { kind: 'resolved'; result: ConflictResolutionResult & { action: 'resolved' } }
  | { kind: 'nothingToKeep' };

/**
 * Keeps the chosen path live and soft-deletes every other transaction stored at this moment, also one
 * that arrived after the user chose (nothing is removed: a discarded path can be picked again later),
 * then synchronises the tournament.
 */
export async function resolveBranch(
  deps: ConflictResolutionDeps,
  request: { tournamentId: string; selectedBranch: readonly string[] },
): Promise<ResolveOutcome> {
  const log = Logger.get('ConflictResulutionDialogComponent');
  const stored = await deps.db.getTransactions(request.tournamentId, { includeDeleted: true });
  const selected = new Set(request.selectedBranch);
  const keep = stored.filter((transaction) => selected.has(transaction.internalId));
  const drop = stored.filter((transaction) => !selected.has(transaction.internalId));
  if (keep.length === 0) {
    log.error(NOTHING_TO_KEEP);
    return { kind: 'nothingToKeep' };
  }
  await deps.db.resolveConflicts(request.tournamentId, keep, drop);
  deps.state.triggerFullTournamentSync$.next(request.tournamentId);
  // The loader replays this list as it is: chain order, not the database's live-before-deleted order.
  const transactions = [...keep].sort((a, b) => a.number - b.number);
  return { kind: 'resolved', result: { action: 'resolved', transactions } };
}

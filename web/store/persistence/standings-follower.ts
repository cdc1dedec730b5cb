import type { TournamentId } from '../records/entities';
import type { TournamentReader } from '../reader/tournament-reader';
import type { TournamentWriter } from '../writer/tournament-writer';
import type { Transaction } from '../transactions/transaction';

/** What a standings recalculation works on: the reader and writer of one engine instance. */
export interface StandingsTarget {
  reader: TournamentReader;
  writer: TournamentWriter;
}

/**
 * Keeps the standings of an engine instance up to date. The engine is assembled with the standings
 * calculator of the tournament management; the store only decides when it runs.
 */
export interface StandingsFollower {
  /** Whether the transaction can change a standings row; others start no recalculation. */
  triggersRecalculation(transaction: Transaction): boolean;
  recalculateFromTransaction(target: StandingsTarget, transaction: Transaction): Promise<void>;
  recalculateTournament(target: StandingsTarget, tournamentId: TournamentId): Promise<void>;
}

import { Logger } from '../../shell/logging';
import type { TournamentDbService } from '../../store/event-log';
import type { StoredTransaction } from '../../store/transactions/transaction';
import type { PlayerDocument } from '../../sync/user-documents/player-documents';
import type { TournamentProcessorService } from '../tournament-processor/tournament-processor.service';

export interface AppDebugDeps {
  db: Pick<TournamentDbService, 'getTournamentIdsFromTransactions' | 'getRemovedFirstTransactions' | 'restoreTournament' | 'getTransactions' | 'updateTransaction'>;
  processor: Pick<TournamentProcessorService, 'processTournamentUpdate'>;
  players: { getPlayers(): Promise<PlayerDocument[]>; savePlayer(player: PlayerDocument): Promise<unknown> };
}

/** Repairs of broken local data, one item after another. */
export class AppDebugService {
  private readonly log = Logger.get('AppDebugService');

  constructor(private readonly deps: AppDebugDeps) {}

  /** Every tournament's list row anew, deleted tournaments included. */
  async recalculateMeta(): Promise<void> {
    this.log.info('Recalculating meta');
    for (const id of await this.deps.db.getTournamentIdsFromTransactions()) await this.deps.processor.processTournamentUpdate(id);
  }

  /** The first transactions of removed tournaments, newest first. */
  async getRemovedTournaments(): Promise<StoredTransaction[]> {
    const removed = await this.deps.db.getRemovedFirstTransactions();
    return [...removed].sort((a, b) => b.timestamp - a.timestamp);
  }

  restoreTournament(tournamentId: string): Promise<void> {
    return this.deps.db.restoreTournament(tournamentId);
  }

  /** Links each transaction to the one before it where its `basedOn` names another. */
  async fixTournament(tournamentId: string): Promise<void> {
    this.log.info('Fixing tournament', tournamentId);
    const chain = await this.deps.db.getTransactions(tournamentId);
    for (let i = 1; i < chain.length; i++) {
      const before = chain[i - 1]!;
      const transaction = chain[i]!;
      if (transaction.basedOn === before.internalId) continue;
      this.log.info('fixing', transaction._id);
      await this.deps.db.updateTransaction(transaction._id, { ...transaction, basedOn: before.internalId });
    }
  }

  /** Gives every stored local player record the source `local` again. */
  async fixPlayerDBSource(): Promise<void> {
    this.log.info('Fixing player DB source');
    for (const player of await this.deps.players.getPlayers()) {
      if (player['source'] !== 'local') await this.deps.players.savePlayer({ ...player, source: 'local' });
    }
  }
}

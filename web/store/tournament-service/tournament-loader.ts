import { EngineLog } from '../logging';
import type { TimestampGenerator } from '../transactions/change-handler';
import type { TournamentId } from '../records/entities';
import type { TournamentDbService } from '../event-log/tournament-db-service';
import { PersistenceService } from '../persistence/persistence-service';
import type { StandingsFollower } from '../persistence/standings-follower';
import { TournamentDatabase } from '../database/tournament-database';
import type { TournamentReader } from '../reader/tournament-reader';
import type { TournamentStreams } from '../reader/tournament-streams';
import type { TournamentWriter } from '../writer/tournament-writer';
import { validateTransactionChain, type ChainError } from '../transactions/transaction-chain';
import type { Transaction } from '../transactions/transaction';
import type { ManagerFactory, TournamentDialogs, TournamentManagerApi, TournamentRouter } from './tournament-service-ports';

export class TournamentNotInDatabaseError extends Error {
  constructor(readonly tournamentId: TournamentId) {
    super(`Tournament ${tournamentId} not in database`);
    this.name = 'TournamentNotInDatabaseError';
  }
}

export class TournamentConflictError extends Error {
  constructor(readonly error: ChainError) {
    super('TournamentConflictError');
    this.name = 'TournamentConflictError';
  }
}

export interface LoadedTournament<M extends TournamentManagerApi> {
  manager: M;
  persistence: PersistenceService;
  reader: TournamentReader;
  streams: TournamentStreams;
  writer: TournamentWriter;
  /** The chain problem; absent when the chain is valid. */
  error?: ChainError;
}

export interface TournamentLoadOptions {
  resolveConflicts?: boolean;
  forceLoad?: boolean;
  /** The tournament's non-deleted transactions by number, when the caller has read them already. */
  transactions?: Transaction[];
}

export interface TournamentLoaderDeps<M extends TournamentManagerApi> {
  db: TournamentDbService;
  clock: TimestampGenerator;
  standings: StandingsFollower;
  createManager: ManagerFactory<M>;
  dialogs: Pick<TournamentDialogs, 'resolveConflict'>;
  router: TournamentRouter;
}

/** Builds an engine instance of a stored tournament from its checked chain. */
export class TournamentLoaderService<M extends TournamentManagerApi> {
  private readonly log = EngineLog.get('TournamentLoaderService');

  constructor(private readonly deps: TournamentLoaderDeps<M>) {}

  async loadTournament(tid: TournamentId, options: TournamentLoadOptions = {}): Promise<LoadedTournament<M>> {
    this.log.info(`loadTournament(${tid})`);
    const timer = `TournamentLoaderService-loadTournament-${tid}`;
    EngineLog.time(timer);
    try {
      const persistence = new PersistenceService(new TournamentDatabase(tid, false), {
        timestampGenerator: this.deps.clock,
        standings: this.deps.standings,
      });
      const manager = this.deps.createManager(persistence, tid);
      let transactions: Transaction[] = options.transactions ?? (await this.deps.db.getTransactions(tid));
      if (transactions.length === 0) {
        this.log.warn(`Tournament ${tid} not found in database`);
        throw new TournamentNotInDatabaseError(tid);
      }
      const { error } = validateTransactionChain(transactions, { fullChain: true });
      if (error && !options.forceLoad) {
        if (!options.resolveConflicts) {
          this.log.warn(`Tournament ${tid} has conflicts, but conflicts resolution is disabled`);
          throw new TournamentConflictError(error);
        }
        this.log.warn(`Tournament ${tid} has conflicts, resolving...`);
        transactions = await this.resolveConflict(error);
      }
      await persistence.loadTournament(transactions, true);
      const { reader, streams, writer } = persistence;
      return { manager, persistence, reader, streams, writer, ...(error ? { error } : {}) };
    } finally {
      EngineLog.timeEnd(timer);
    }
  }

  /** The branch the user keeps; the dialog has already made it the stored chain. */
  private async resolveConflict(error: ChainError): Promise<Transaction[]> {
    const result = await this.deps.dialogs.resolveConflict(error);
    if (result.action !== 'resolved') {
      await this.deps.router.navigate('/list');
      this.log.info('handleTournamentConflict - Cancelled');
      throw new Error('Tournament conflict resolution cancelled');
    }
    const kept = [...(result.transactions ?? [])].sort((a, b) => a.number - b.number);
    this.log.info(`handleTournamentConflict - Resolved, keeping ${kept.length} transactions`);
    return kept;
  }
}

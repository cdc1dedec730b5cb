import type { Subscription } from 'rxjs';

import { StoreLog } from '../logging/store-log';
import { ChangeHandler, systemClock, type PersistenceOptions } from '../transactions/change-handler';
import { exportTournamentDocument } from '../export/tournament-export-writer';
import type { TournamentDatabase } from '../database/tournament-database';
import type { TournamentDump } from '../database/tournament-dump';
import { TournamentReader } from '../reader/tournament-reader';
import { TournamentStreams } from '../reader/tournament-streams';
import type { Transaction, TransactionName } from '../transactions/transaction';
import { TournamentWriter } from '../writer/tournament-writer';
import { RecalculationQueue } from './recalculation-queue';
import type { StandingsFollower, StandingsTarget } from './standings-follower';

export interface PersistenceServiceOptions extends PersistenceOptions {
  /** Keeps the standings up to date; the engine is assembled with the management's calculator. */
  standings: StandingsFollower;
}

/**
 * The engine instance of one tournament: its database with reader, streams, change handler and
 * writer, and standings that follow every transaction. Saving is the tournament service's business.
 */
export class PersistenceService {
  readonly reader: TournamentReader;
  readonly streams: TournamentStreams;
  readonly changeHandler: ChangeHandler;
  readonly writer: TournamentWriter;
  private readonly log = StoreLog.get('PersistenceService');
  private readonly standingsQueue = new RecalculationQueue((error) =>
    this.log.error('Standings recalculation failed', error),
  );
  private readonly subscription: Subscription;
  private readonly standings: StandingsFollower;

  constructor(
    private readonly db: TournamentDatabase,
    options: PersistenceServiceOptions,
  ) {
    this.standings = options.standings;
    this.reader = new TournamentReader(db, exportTournamentDocument);
    this.streams = new TournamentStreams(db, this.reader);
    this.changeHandler = new ChangeHandler(db, this.streams, options);
    this.writer = new TournamentWriter(db, this.changeHandler, options.timestampGenerator ?? systemClock);
    this.subscription = this.streams.transactionStream.subscribe((transaction) => this.followTransaction(transaction));
  }

  /** Empties every collection and resets the change handler, keeping every part. */
  init(): void {
    this.db.clear();
    this.changeHandler.reset();
  }

  prepareTransaction(name: TransactionName): void {
    this.changeHandler.prepareTransaction(name);
  }

  createTransaction(): Transaction[] {
    return this.changeHandler.getNewTransactions(true);
  }

  getCurrentTransactionNumber(): number {
    return this.changeHandler.lastTransactionNumber;
  }

  /**
   * Rebuilds the database from a chain: replayed silently, then the standings computed once. With
   * `force` neither a change nor the standings that fail stop the load.
   */
  async loadTournament(transactions: Transaction[], force = false): Promise<void> {
    StoreLog.time('PersistenceService-loadTournament');
    const streamsEnabled = this.db.getStreamsEnabled();
    this.db.setStreamsEnabled(false);
    this.init();
    await this.changeHandler.replayTransactions(transactions, { force, emit: false });
    await this.standingsQueue.whenSettled();
    try {
      await this.standings.recalculateTournament(this.standingsTarget(), this.db.tournamentId);
    } catch (error) {
      // A damaged chain still opens as far as it can be applied, even when its standings cannot be computed.
      if (!force) throw error;
      this.log.error('Standings recalculation failed', error);
    }
    this.db.setStreamsEnabled(streamsEnabled);
    StoreLog.timeEnd('PersistenceService-loadTournament');
  }

  reloadFromDump(dump: TournamentDump): void {
    this.changeHandler.reset();
    this.changeHandler.setTransactionState(
      dump.transactionNumber,
      dump.transactionTimestamp,
      dump.transactionInternalId || undefined,
    );
    this.db.loadFromDump(dump);
  }

  dump(appVersion: string, sport: string): TournamentDump {
    const handler = this.changeHandler;
    return this.db.dump(
      appVersion,
      sport,
      handler.lastTransactionNumber,
      handler.lastTransactionTimestamp,
      handler.lastInternalId ?? '',
    );
  }

  /** Starts a recalculation of all standings in the background; failures are logged. */
  recalculateStandings(): void {
    this.standingsQueue.schedule(() => this.standings.recalculateTournament(this.standingsTarget(), this.db.tournamentId));
  }

  /** Settles when no background recalculation runs or waits. */
  standingsSettled(): Promise<void> {
    return this.standingsQueue.whenSettled();
  }

  setStreamsEnabled(enabled: boolean): void {
    this.db.setStreamsEnabled(enabled);
  }

  /** Stops following the transaction stream. */
  destroy(): void {
    this.subscription.unsubscribe();
  }

  _getInternalLokiDb(): ReturnType<TournamentDatabase['_getInternalLokiDb']> {
    return this.db._getInternalLokiDb();
  }

  private followTransaction(transaction: Transaction): void {
    // Filtered before queueing: a quiet transaction must not displace a waiting recalculation.
    if (!this.standings.triggersRecalculation(transaction)) return;
    this.standingsQueue.schedule(() => this.standings.recalculateFromTransaction(this.standingsTarget(), transaction));
  }

  private standingsTarget(): StandingsTarget {
    return { reader: this.reader, writer: this.writer };
  }
}

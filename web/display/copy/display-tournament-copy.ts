import { BehaviorSubject, Subject } from 'rxjs';

import { TournamentDatabase } from '../../store/database/tournament-database';
import type { TournamentDump } from '../../store/database/tournament-dump';
import { PersistenceService } from '../../store/persistence/persistence-service';
import type { StandingsFollower } from '../../store/persistence/standings-follower';
import type { TournamentReader } from '../../store/reader/tournament-reader';
import type { TournamentStreams } from '../../store/reader/tournament-streams';
import type { TournamentId } from '../../store/records/entities';
import type { AbstractTournamentService } from '../../store/tournament-service/tournament-service';
import { NOT_INITIALIZED } from '../../store/tournament-service/tournament-service';
import type { Transaction } from '../../store/transactions/transaction';

export interface DisplayTournamentCopyDeps {
  /** Recomputes the standings after every replayed result, as the tournament page does. */
  standings: StandingsFollower;
}

/**
 * A display window's own copy of the tournament: built from a dump and kept current by replaying
 * the transactions the tournament page forwards. It stores nothing.
 */
export class DisplayTournamentCopy implements AbstractTournamentService {
  readonly currentTournamentId$ = new BehaviorSubject<TournamentId>('');
  readonly tournamentDestroyed$ = new Subject<TournamentId>();
  private persistence: PersistenceService | undefined;

  constructor(private readonly deps: DisplayTournamentCopyDeps) {}

  get reader(): TournamentReader {
    return this.loaded().reader;
  }

  get streams(): TournamentStreams {
    return this.loaded().streams;
  }

  get lastTransactionNumber(): number {
    return this.persistence?.changeHandler.lastTransactionNumber ?? -1;
  }

  /** The same tournament is reset in place (every collection reports a change); another replaces the copy. */
  loadDump(dump: TournamentDump): void {
    if (this.persistence && this.currentTournamentId$.value === dump.tournamentId) {
      this.persistence.reloadFromDump(dump);
      return;
    }
    this.persistence?.destroy();
    const db = TournamentDatabase.createFromDump(dump, true);
    this.persistence = new PersistenceService(db, {
      standings: this.deps.standings,
      transactionNumber: dump.transactionNumber,
      transactionTimestamp: dump.transactionTimestamp,
      internalId: dump.transactionInternalId || undefined,
    });
    this.currentTournamentId$.next(dump.tournamentId);
  }

  /**
   * Replays in order under the tournament lock; a gap or a wrong base stops the replay with the
   * store's message, keeping everything applied before.
   */
  async handleNewTransactions(transactions: Transaction[]): Promise<void> {
    console.log(`<-- Received ${transactions.length} new transactions`);
    const first = transactions[0];
    if (first && first.tournamentId !== this.currentTournamentId$.value) {
      console.warn('Received transaction for different tournament', first.tournamentId, this.currentTournamentId$.value);
      return;
    }
    const persistence = this.loaded();
    for (const transaction of transactions) await persistence.changeHandler.replayTransaction(transaction, { emit: true });
  }

  /** Settles once the standings of the replayed transactions are computed. */
  standingsSettled(): Promise<void> {
    return this.persistence?.standingsSettled() ?? Promise.resolve();
  }

  /** The copy's content in dump form, for comparing it with the tournament page's. */
  dump(appVersion: string, sport: string): TournamentDump {
    return this.loaded().dump(appVersion, sport);
  }

  destroy(): void {
    const id = this.currentTournamentId$.value;
    this.persistence?.destroy();
    this.persistence = undefined;
    this.tournamentDestroyed$.next(id);
    this.currentTournamentId$.next('');
  }

  private loaded(): PersistenceService {
    if (!this.persistence) throw new Error(NOT_INITIALIZED);
    return this.persistence;
  }
}

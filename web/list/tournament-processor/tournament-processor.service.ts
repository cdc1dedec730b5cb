import { debounceTime, tap, type Observable, type Subscription } from 'rxjs';

import { Logger } from '../../shell/logging';
import type { TournamentMeta } from '../../store/event-log';
import type { ChainError } from '../../store';

const BATCH_DELAY_MS = 100;

/** What a row is computed from: the tournament manager of an open or a freshly loaded tournament. */
export interface MetaSource {
  getMeta(sport: string): TournamentMeta;
  getSnapshot(appVersion: string, sport: string): { transactionNumber: number; transactionInternalId: string };
}

export interface TournamentProcessorDeps {
  /** The event-log database: its change announcement and its list rows. */
  db: {
    readonly transactionsUpdated$: Observable<string>;
    saveTournamentMeta(meta: TournamentMeta, number: number, id: string, syncError?: ChainError | null): Promise<void>;
    deleteTournamentMeta(tournamentId: string): Promise<void>;
  };
  /** Replays a stored tournament; with `forceLoad` a broken chain is replayed and its error returned. */
  loader: {
    loadTournament(tournamentId: string, options: { forceLoad: boolean }): Promise<{ manager: MetaSource; error?: ChainError }>;
  };
  /** The tournament open in this window: its id (empty when none) and its manager. */
  openTournament: {
    currentTournamentId(): string;
    manager(): MetaSource;
  };
  sport: string;
  appVersion: string;
}

/**
 * Keeps the tournament list's rows current: every tournament whose stored transactions changed
 * is summarised again, a broken chain becomes the row's sync error, and a tournament without
 * transactions loses its row.
 */
export class TournamentProcessorService {
  private readonly log = Logger.get('TournamentProcessorService');
  /** Ids changed since the last batch began, in the order they were first reported. */
  private readonly changedTournaments = new Set<string>();
  private readonly subscription: Subscription;

  constructor(private readonly deps: TournamentProcessorDeps) {
    this.subscription = deps.db.transactionsUpdated$
      .pipe(
        tap((tournamentId) => this.changedTournaments.add(tournamentId)),
        debounceTime(BATCH_DELAY_MS),
      )
      .subscribe(() => {
        this.processUpdates().catch((error: unknown) => this.log.error('Error processing tournament updates', error));
      });
  }

  /** One batch: the ids reported so far, one after another. */
  async processUpdates(): Promise<void> {
    const ids = [...this.changedTournaments];
    this.changedTournaments.clear();
    this.log.info(`Processing ${ids.length} tournaments`);
    for (const id of ids) {
      try {
        await this.processTournamentUpdate(id);
      } catch (error) {
        await this.handleError(error);
      }
    }
  }

  async processTournamentUpdate(tournamentId: string): Promise<void> {
    this.log.info(`Processing tournament update for ${tournamentId}`);
    try {
      if (tournamentId === this.deps.openTournament.currentTournamentId()) {
        // The open tournament is summarised from memory; it is not reloaded.
        await this.updateTournamentMeta(this.deps.openTournament.manager());
        return;
      }
      const { manager, error } = await this.deps.loader.loadTournament(tournamentId, { forceLoad: true });
      await this.updateTournamentMeta(manager, error);
    } catch (error) {
      await this.handleError(error);
    }
  }

  async updateTournamentMeta(manager: MetaSource, syncError?: ChainError): Promise<void> {
    const { sport, appVersion } = this.deps;
    const meta = manager.getMeta(sport);
    const snapshot = manager.getSnapshot(appVersion, sport);
    await this.deps.db.saveTournamentMeta(meta, snapshot.transactionNumber, snapshot.transactionInternalId, syncError ?? null);
  }

  async deleteTournamentMeta(tournamentId: string): Promise<void> {
    try {
      await this.deps.db.deleteTournamentMeta(tournamentId);
    } catch (error) {
      this.log.error(`Error deleting tournament meta: ${error instanceof Error ? error.message : String(error)}`);
    }
  }

  /** A tournament that is no longer stored leaves the list; any other failure keeps its row. */
  async handleError(error: unknown): Promise<void> {
    const tournamentId = notInDatabase(error);
    if (tournamentId) {
      this.log.info('Tournament not in db, deleting meta', tournamentId);
      await this.deleteTournamentMeta(tournamentId);
      return;
    }
    this.log.error('Error processing tournament update', error);
  }

  destroy(): void {
    this.subscription.unsubscribe();
  }
}

/** The loader's "not in database" failure carries the tournament's id. */
function notInDatabase(error: unknown): string | undefined {
  if (error instanceof Error && error.name === 'TournamentNotInDatabaseError') {
    const { tournamentId } = error as Error & { tournamentId?: unknown };
    if (typeof tournamentId === 'string') return tournamentId;
  }
  return undefined;
}

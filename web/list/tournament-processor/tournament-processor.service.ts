import { BehaviorSubject, debounceTime, tap, type Observable, type Subscription } from 'rxjs';

import { Logger } from '../../shell/logging';
import type { TournamentMeta, TournamentMetaUpdate } from '../../store/event-log';
import type { ChainError, Transaction } from '../../store';

const BATCH_DELAY_MS = 100;
/** Tournaments whose stored chains are read in one database transaction. */
const READ_BATCH_SIZE = 25;

/** What a row is computed from: the tournament manager of an open or a freshly loaded tournament. */
export interface MetaSource {
  getMeta(sport: string): TournamentMeta;
  getSnapshot(appVersion: string, sport: string): { transactionNumber: number; transactionInternalId: string };
}

export interface TournamentProcessorDeps {
  /** The event-log database: its change announcement and its list rows. */
  db: {
    readonly transactionsUpdated$: Observable<string>;
    getTransactionsOfTournaments(tournamentIds: readonly string[]): Promise<Map<string, Transaction[]>>;
    saveTournamentMetas(rows: readonly TournamentMetaUpdate[]): Promise<void>;
    deleteTournamentMeta(tournamentId: string): Promise<void>;
  };
  /**
   * Replays a stored tournament, from `transactions` when they were read already; with `forceLoad` a
   * broken chain is replayed and its error returned.
   */
  loader: {
    loadTournament(
      tournamentId: string,
      options: { forceLoad: boolean; transactions?: Transaction[] },
    ): Promise<{ manager: MetaSource; error?: ChainError }>;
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
  /** Tournaments whose row could not be written: the list may show them out of date. */
  readonly staleTournamentIds$ = new BehaviorSubject<ReadonlySet<string>>(new Set());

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

  /**
   * One batch: the ids reported so far, in that order, a few dozen at a time: their chains are read
   * together, the next group's while this group replays, and their rows written together.
   */
  async processUpdates(): Promise<void> {
    const ids = [...this.changedTournaments];
    this.changedTournaments.clear();
    this.log.info(`Processing ${ids.length} tournaments`);
    const groups: string[][] = [];
    for (let start = 0; start < ids.length; start += READ_BATCH_SIZE) groups.push(ids.slice(start, start + READ_BATCH_SIZE));
    let nextChains = groups.length > 0 ? this.readChains(groups[0]!) : undefined;
    for (const [position, group] of groups.entries()) {
      const chains = await nextChains!;
      nextChains = position + 1 < groups.length ? this.readChains(groups[position + 1]!) : undefined;
      const rows: TournamentMetaUpdate[] = [];
      for (const id of group) {
        const row = await this.tournamentRow(id, chains.get(id));
        if (row) rows.push(row);
      }
      await this.saveRows(rows);
    }
  }

  /** Summarises one tournament and stores its row at once. */
  async processTournamentUpdate(tournamentId: string): Promise<void> {
    const row = await this.tournamentRow(tournamentId);
    if (row) await this.saveRows([row]);
  }

  /**
   * The tournament's row, replayed from `transactions` when they were read already; none when it
   * failed (a tournament no longer stored loses its row).
   */
  async tournamentRow(tournamentId: string, transactions?: Transaction[]): Promise<TournamentMetaUpdate | undefined> {
    this.log.info(`Processing tournament update for ${tournamentId}`);
    try {
      if (tournamentId === this.deps.openTournament.currentTournamentId()) {
        // The open tournament is summarised from memory; it is not reloaded.
        return this.rowOf(this.deps.openTournament.manager());
      }
      const { manager, error } = await this.deps.loader.loadTournament(tournamentId, { forceLoad: true, ...(transactions ? { transactions } : {}) });
      return this.rowOf(manager, error);
    } catch (error) {
      await this.handleError(error);
      return undefined;
    }
  }

  /** The stored chains of the tournaments that are not open; after a failed read each tournament reads its own. */
  private async readChains(ids: string[]): Promise<Map<string, Transaction[]>> {
    const open = this.deps.openTournament.currentTournamentId();
    try {
      return await this.deps.db.getTransactionsOfTournaments(ids.filter((id) => id !== open));
    } catch (error) {
      this.log.error('Error reading the changed tournaments together', error);
      return new Map();
    }
  }

  private rowOf(manager: MetaSource, syncError?: ChainError): TournamentMetaUpdate {
    const { sport, appVersion } = this.deps;
    const snapshot = manager.getSnapshot(appVersion, sport);
    return {
      meta: manager.getMeta(sport),
      lastTransactionNumber: snapshot.transactionNumber,
      lastTransactionId: snapshot.transactionInternalId,
      syncError: syncError ?? null,
    };
  }

  /**
   * Writes the rows together; when that fails each row is tried alone, so one bad row does not keep
   * the others from the list. A row that cannot be written is marked stale until a later write succeeds.
   */
  private async saveRows(rows: TournamentMetaUpdate[]): Promise<void> {
    try {
      await this.deps.db.saveTournamentMetas(rows);
      this.markStale(rows, false);
    } catch (error) {
      if (rows.length <= 1) {
        this.markStale(rows, true);
        await this.handleError(error);
        return;
      }
      this.log.warn(`Writing ${rows.length} rows together failed; writing them one by one`, error);
      for (const row of rows) await this.saveRows([row]);
    }
  }

  private markStale(rows: TournamentMetaUpdate[], stale: boolean): void {
    const ids = new Set(this.staleTournamentIds$.value);
    for (const { meta } of rows) {
      if (stale) ids.add(meta._id);
      else ids.delete(meta._id);
    }
    if (ids.size !== this.staleTournamentIds$.value.size) this.staleTournamentIds$.next(ids);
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

import { filter, type Observable, type Subscription } from 'rxjs';

import { errorMessageOf, Logger } from '../../shell/logging';
import { withinTime } from '../../shell/timing/within-time';
import type { TournamentDbService } from '../../store/event-log';
import { checkTransactionId } from '../../store/event-log/incoming-transactions';
import { validateTransactionChain } from '../../store/transactions/transaction-chain';
import type { StoredTransaction } from '../../store/transactions/transaction';
import { isHttpStatus, type SyncBackend, type SyncTransactionRef } from './sync-backend';
import type { SyncState } from './sync-state';

export const CONFLICT_MESSAGE = 'Conflict detected, skipping tournament';

/** The stored chain does not form one chain with the server's transactions, or the server refused ours. */
export class PelLocalConflictError extends Error {
  override readonly name = 'PelLocalConflictError';

  constructor() {
    super(CONFLICT_MESSAGE);
  }
}

const INITIAL_SYNC_THRESHOLD = 10;
/** The pause before a failed run is tried again while online; it doubles with each failure up to the last. */
export const RETRY_DELAYS_MS = { first: 15_000, last: 300_000 };

/**
 * The most one request sends of a tournament's missing transactions, well within the backend's body limit
 * (16 MB): a long league is sent in parts, each continuing the chain the server holds after the one before.
 */
export const MISSING_PART_LIMIT = { bytes: 4_000_000, transactions: 5_000 };

/** The transactions in their numbers' order, cut into parts within the limit; a larger transaction goes alone. */
export function inParts(transactions: readonly StoredTransaction[], limit = MISSING_PART_LIMIT): StoredTransaction[][] {
  const parts: StoredTransaction[][] = [];
  let part: StoredTransaction[] = [];
  let bytes = 0;
  for (const transaction of [...transactions].sort((a, b) => a.number - b.number)) {
    const size = JSON.stringify(transaction).length;
    if (part.length > 0 && (bytes + size > limit.bytes || part.length >= limit.transactions)) {
      parts.push(part);
      part = [];
      bytes = 0;
    }
    part.push(transaction);
    bytes += size;
  }
  if (part.length > 0) parts.push(part);
  return parts;
}

/** What the organiser is told of a failed tournament: the server's own refusal where there is one. */
function failureReason(error: unknown): string {
  const answer = error as { status?: unknown; error?: { message?: unknown } } | null;
  if (typeof answer?.status === 'number' && answer.status > 0 && typeof answer.error?.message === 'string') {
    return `${answer.error.message} (${answer.status})`;
  }
  return errorMessageOf(error);
}

/** Some tournaments of a run failed; the others were synchronised, and the run is tried again later. */
export class TournamentsNotSynchronisedError extends Error {
  override readonly name = 'TournamentsNotSynchronisedError';

  constructor(readonly tournamentIds: string[]) {
    super(`${tournamentIds.length} tournament(s) not synchronised`);
  }
}

export type SyncEventLog = Pick<
  TournamentDbService,
  'listTournamentMeta' | 'getChainHeads' | 'getTransactions' | 'saveAllTransactionsFromSync'
>;

export interface FullSyncDeps {
  db: SyncEventLog;
  backend: SyncBackend;
  state: SyncState;
  machineId: () => string | undefined;
  /** The online flag: true while the real-time channel is connected. */
  online$: Observable<boolean>;
  isOnline: () => boolean;
  /** Replaces `RETRY_DELAYS_MS` (tests). */
  retryDelaysMs?: { first: number; last: number };
  /** Replaces `MISSING_PART_LIMIT` (tests). */
  partLimit?: { bytes: number; transactions: number };
}

/** `<_id of the latest live transaction>:<count of all stored ones>`. */
export const tournamentSyncState = (latest: StoredTransaction, count: number) => `${latest._id}:${count}`;

/** One reference per record, numbered by its position in the list sent. */
export const transactionRefs = (transactions: readonly StoredTransaction[]): SyncTransactionRef[] =>
  transactions.map((transaction, position) => ({
    id: transaction.internalId,
    rev: transaction._rev,
    basedOn: transaction.basedOn ?? null,
    deleted: transaction.sync.deleted,
    number: position,
  }));

/** A tournament whose server transactions were refused: it is left as it was and the run is not clean. */
const REFUSED = 'refused';

/**
 * Brings the stored chains into step with the backend: stores what the server has, checks the chain,
 * sends what the server lacks. Never changes or removes a local transaction. Runs one after another:
 * a trigger that comes during a run waits for it, so two runs never work on one tournament at once.
 * A run that fails (no network, no answer in time) is tried again later while online. A tournament that
 * fails is marked not synchronised with the reason and the run goes on with the next: one tournament the
 * server refuses never holds the others.
 */
export class FullSyncService {
  private readonly log = Logger.get('FullSyncService');
  private readonly subscriptions: Subscription[] = [];
  private queue: Promise<unknown> = Promise.resolve();
  private retryTimer: ReturnType<typeof setTimeout> | undefined;
  private failures = 0;
  private closed = false;

  constructor(private readonly deps: FullSyncDeps) {
    this.subscriptions.push(
      deps.state.triggerFullSync$.subscribe(() => this.runWhenOnline()),
      deps.online$.pipe(filter((online) => online)).subscribe(() => this.runWhenOnline()),
      // Offline, nothing is tried again: the next connection runs a full synchronisation anyway.
      deps.online$.pipe(filter((online) => !online)).subscribe(() => this.cancelRetry()),
      deps.state.triggerFullTournamentSync$.subscribe((id) =>
        this.syncTournament(id).catch((error) => this.log.error('Error syncing tournament', error)),
      ),
    );
  }

  performSync(): Promise<void> {
    return this.retriedOnFailure(this.queued(() => this.deps.state.track(() => this.fullRun())));
  }

  syncTournament(tournamentId: string): Promise<void> {
    return this.retriedOnFailure(this.queued(async () => void (await this.syncOne(tournamentId))));
  }

  /**
   * Completes once the runs started or queued so far have ended, whatever their outcome, or after
   * `atMostMs`, whichever comes first.
   */
  settled({ atMostMs }: { atMostMs?: number } = {}): Promise<void> {
    const ended = this.queue.then(() => undefined);
    if (atMostMs === undefined) return ended;
    return withinTime(ended, atMostMs, () => undefined);
  }

  close(): void {
    this.closed = true;
    this.subscriptions.forEach((subscription) => subscription.unsubscribe());
    this.cancelRetry();
  }

  private runWhenOnline(): void {
    if (!this.deps.isOnline()) return;
    this.performSync().catch((error) => this.log.error('Error performing sync', error));
  }

  /**
   * A run that failed for any reason but a conflict (which waits for the organiser) is followed by a
   * full run later: the tournaments it left behind differ from the server's and are taken up then.
   */
  private retriedOnFailure(run: Promise<void>): Promise<void> {
    run.then(
      () => undefined,
      (error: unknown) => {
        if (!(error instanceof PelLocalConflictError)) this.retryLater();
      },
    );
    return run;
  }

  private retryLater(): void {
    if (this.closed || this.retryTimer !== undefined || !this.deps.isOnline()) return;
    const delays = this.deps.retryDelaysMs ?? RETRY_DELAYS_MS;
    const delay = Math.min(delays.last, delays.first * 2 ** this.failures);
    this.failures++;
    this.log.info(`Synchronisation failed; trying again in ${delay} ms`);
    this.retryTimer = setTimeout(() => {
      this.retryTimer = undefined;
      this.runWhenOnline();
    }, delay);
  }

  private cancelRetry(): void {
    clearTimeout(this.retryTimer);
    this.retryTimer = undefined;
  }

  private queued<T>(run: () => Promise<T>): Promise<T> {
    const next = this.queue.then(run, run);
    this.queue = next.catch(() => undefined);
    return next;
  }

  private async fullRun(): Promise<void> {
    const { state } = this.deps;
    this.log.info('performSync()');
    Logger.time('full-sync');
    state.fullSyncProgress.set(0);
    state.fullSyncProgressMax.set(0);
    try {
      const ids = await this.deps.backend.tournamentList(await this.syncStates());
      if (ids.length === 0) this.log.info('All tournaments are in sync');
      else this.log.info(`Need to sync ${ids.length} tournaments`);
      state.fullSyncProgressMax.set(ids.length);
      if (ids.length > INITIAL_SYNC_THRESHOLD) state.initialSyncRunning.set(true);
      let clean = true;
      const failed: string[] = [];
      // The tournaments that failed before go last: one that keeps failing never holds the others.
      const failing = state.notSynchronised();
      const ordered = [...ids.filter((id) => !failing.has(id)), ...ids.filter((id) => failing.has(id))];
      for (const [index, id] of ordered.entries()) {
        state.fullSyncProgress.set(index + 1);
        try {
          if ((await this.syncOne(id)) === REFUSED) clean = false;
        } catch (error) {
          // No answer at all: the server is out of reach, and every tournament after would wait as long.
          if (isHttpStatus(error, 0)) throw error;
          clean = false;
          if (error instanceof PelLocalConflictError) this.log.warn(CONFLICT_MESSAGE);
          else failed.push(id);
        }
      }
      if (failed.length > 0) throw new TournamentsNotSynchronisedError(failed);
      this.failures = 0;
      // Only a run that left every tournament in step counts; a conflict waits for its resolution.
      if (clean) state.lastFullSync.set(Date.now());
    } catch (error) {
      this.log.error('Initial sync failed', error);
      throw error;
    } finally {
      Logger.timeEnd('full-sync');
      state.initialSyncRunning.set(false);
    }
  }

  private async syncStates(): Promise<string[]> {
    const { db } = this.deps;
    const metas = (await db.listTournamentMeta()).sort((a, b) => a._id.localeCompare(b._id));
    const heads = await db.getChainHeads(metas.map((meta) => meta._id));
    return [...heads.values()].flatMap(({ latest, count }) => (latest ? [tournamentSyncState(latest, count)] : []));
  }

  /**
   * Answers `REFUSED` when the server's transactions were not taken; its own missing ones are sent all the same.
   * A failure other than a conflict marks the tournament not synchronised until it gets through.
   */
  private async syncOne(tournamentId: string): Promise<typeof REFUSED | undefined> {
    const { state } = this.deps;
    try {
      const outcome = await this.exchange(tournamentId);
      state.markSynchronised(tournamentId);
      return outcome;
    } catch (error) {
      if (error instanceof PelLocalConflictError) state.markSynchronised(tournamentId);
      else {
        this.log.error(`Could not synchronise ${tournamentId}`, error);
        state.markNotSynchronised(tournamentId, failureReason(error));
      }
      throw error;
    }
  }

  private exchange(tournamentId: string): Promise<typeof REFUSED | undefined> {
    return this.deps.state.track(async () => {
      const { db, backend } = this.deps;
      this.log.info(`syncTournament(${tournamentId})`);
      const local = await db.getTransactions(tournamentId, { includeDeleted: true });
      const answer = await backend.tournament(tournamentId, transactionRefs(local));
      let outcome: typeof REFUSED | undefined;
      try {
        for (const transaction of answer.newTransactions) checkTransactionId(tournamentId, transaction);
      } catch (error) {
        // Stored, one of them would overwrite a transaction of another tournament: none is taken.
        this.log.error(`Refused the server's transactions of ${tournamentId}`, error);
        outcome = REFUSED;
      }
      const taken = !outcome && answer.newTransactions.length > 0;
      if (taken) await db.saveAllTransactionsFromSync(answer.newTransactions);
      // Nothing taken from the server: the live chain is the one just read without its deleted transactions.
      const live = taken ? await db.getTransactions(tournamentId) : local.filter((t) => t.sync.deleted === 0);
      if (!validateTransactionChain(live, { fullChain: true }).isValid) {
        this.log.warn(CONFLICT_MESSAGE);
        throw new PelLocalConflictError();
      }
      const missing = new Set(answer.missingTransactions);
      const transactions = local.filter((transaction) => missing.has(transaction.internalId));
      if (transactions.length === 0) return outcome;
      try {
        for (const part of inParts(transactions, this.deps.partLimit)) {
          await backend.missing(tournamentId, { machineId: this.deps.machineId() ?? '', transactions: part });
        }
      } catch (error) {
        if (!isHttpStatus(error, 409)) throw error;
        this.log.debug('Conflict detected, trying to resolve');
        throw new PelLocalConflictError();
      }
      return outcome;
    });
  }
}

import { filter, type Observable, type Subscription } from 'rxjs';

import { Logger } from '../../shell/logging';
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

/**
 * Brings the stored chains into step with the backend: stores what the server has, checks the chain,
 * sends what the server lacks. Never changes or removes a local transaction. Runs one after another:
 * a trigger that comes during a run waits for it, so two runs never work on one tournament at once.
 */
export class FullSyncService {
  private readonly log = Logger.get('FullSyncService');
  private readonly subscriptions: Subscription[] = [];
  private queue: Promise<unknown> = Promise.resolve();

  constructor(private readonly deps: FullSyncDeps) {
    const runWhenOnline = () => {
      if (!deps.isOnline()) return;
      this.performSync().catch((error) => this.log.error('Error performing sync', error));
    };
    this.subscriptions.push(
      deps.state.triggerFullSync$.subscribe(runWhenOnline),
      deps.online$.pipe(filter((online) => online)).subscribe(runWhenOnline),
      deps.state.triggerFullTournamentSync$.subscribe((id) =>
        this.syncTournament(id).catch((error) => this.log.error('Error syncing tournament', error)),
      ),
    );
  }

  performSync(): Promise<void> {
    return this.queued(() => this.deps.state.track(() => this.fullRun()));
  }

  syncTournament(tournamentId: string): Promise<void> {
    return this.queued(() => this.syncOne(tournamentId));
  }

  /** Completes once the runs started or queued so far have ended, whatever their outcome. */
  settled(): Promise<void> {
    return this.queue.then(() => undefined);
  }

  close(): void {
    this.subscriptions.forEach((subscription) => subscription.unsubscribe());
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
      for (const [index, id] of ids.entries()) {
        state.fullSyncProgress.set(index + 1);
        try {
          await this.syncOne(id);
        } catch (error) {
          if (!(error instanceof PelLocalConflictError)) throw error;
          this.log.warn(CONFLICT_MESSAGE);
          clean = false;
        }
      }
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

  private syncOne(tournamentId: string): Promise<void> {
    return this.deps.state.track(async () => {
      const { db, backend } = this.deps;
      this.log.info(`syncTournament(${tournamentId})`);
      const local = await db.getTransactions(tournamentId, { includeDeleted: true });
      const answer = await backend.tournament(tournamentId, transactionRefs(local));
      try {
        for (const transaction of answer.newTransactions) checkTransactionId(tournamentId, transaction);
      } catch (error) {
        // Stored, one of them would overwrite a transaction of another tournament: this tournament waits.
        this.log.error(`Refused the server's transactions of ${tournamentId}`, error);
        return;
      }
      if (answer.newTransactions.length > 0) await db.saveAllTransactionsFromSync(answer.newTransactions);
      // Nothing came from the server: the live chain is the one just read without its deleted transactions.
      const live = answer.newTransactions.length > 0 ? await db.getTransactions(tournamentId) : local.filter((t) => t.sync.deleted === 0);
      if (!validateTransactionChain(live, { fullChain: true }).isValid) {
        this.log.warn(CONFLICT_MESSAGE);
        throw new PelLocalConflictError();
      }
      const missing = new Set(answer.missingTransactions);
      const transactions = local.filter((transaction) => missing.has(transaction.internalId));
      if (transactions.length === 0) return;
      try {
        await backend.missing(tournamentId, { machineId: this.deps.machineId() ?? '', transactions });
      } catch (error) {
        if (!isHttpStatus(error, 409)) throw error;
        this.log.debug('Conflict detected, trying to resolve');
        throw new PelLocalConflictError();
      }
    });
  }
}

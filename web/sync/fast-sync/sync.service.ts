import type { Observable, Subscription } from 'rxjs';

import { Logger } from '../../shell/logging';
import type { TournamentDbService } from '../../store/event-log';
import { checkTransactionId } from '../../store/event-log/incoming-transactions';
import { validateTransactionChain } from '../../store/transactions/transaction-chain';
import type { StoredTransaction } from '../../store/transactions/transaction';
import type { FullSyncService } from '../full-sync/full-sync.service';
import type { SyncState } from '../full-sync/sync-state';
import { SOCKET_NOT_INITIALIZED, type SocketInitOptions, type SocketIoService } from './socket-io.service';

export const TRANSACTION_EVENT = 'tournament-transaction-update';

/** What this machine sends after each save. */
export interface FastSyncMessage {
  machineId: string;
  sport: string;
  tournamentId: string;
  transactions: StoredTransaction[];
}

/** What the server pushes: another machine's batch. */
export interface TransactionPush {
  machineId: string;
  tournamentId: string;
  transactions: StoredTransaction[];
}

export interface SyncException {
  message: unknown;
  error: { message?: unknown };
}

/** An acknowledgement holding both `message` and `error` reports an exception; every other one is success. */
export function isSyncException(answer: unknown): answer is SyncException {
  return typeof answer === 'object' && answer !== null && 'message' in answer && 'error' in answer;
}

const REFUSALS = new Set(['PEL-WRONG-USER', 'Access denied']);
/** How long a batch waits for a running full synchronisation. */
const FULL_SYNC_PATIENCE_MS = 5_000;

export interface FastSyncDeps {
  /** None when synchronisation is switched off for the edition or the build. */
  channel: SocketIoService | undefined;
  db: Pick<TournamentDbService, 'getLatestTransaction' | 'getTransactionsSince' | 'saveAllTransactionsFromSync'>;
  fullSync: Pick<FullSyncService, 'syncTournament' | 'settled'>;
  state: SyncState;
  sport: string;
  machineId: () => string | undefined;
  /** The signed-in user; empty while signed out. */
  user$: Observable<{ _id: string } | null | undefined>;
  /** The access token; `fresh` asks the identity service for a new one (see `SocketInitOptions`). */
  token: SocketInitOptions['token'];
  /** The overridden user id while an administrator acts for another user. */
  userIdOverride: () => string | undefined;
  isMainTab: () => Promise<boolean>;
  setOnline: (online: boolean) => void;
}

/** Sends each saved batch at once and stores the batches other machines of the user save. */
export class SyncService {
  private readonly log = Logger.get('SyncService');
  private readonly subscriptions: Subscription[] = [];
  private events: Subscription[] = [];
  /** Received batches are handled one after another: a batch is checked only once the one before is stored. */
  private received: Promise<unknown> = Promise.resolve();

  constructor(private readonly deps: FastSyncDeps) {
    const { channel } = deps;
    if (!channel) return;
    this.subscriptions.push(
      channel.online.subscribe((online) => deps.setOnline(online)),
      deps.user$.subscribe((user) => (user ? this.initChannel(channel) : this.closeChannel(channel))),
    );
  }

  async emitNewTransactions(tournamentId: string, transactions: StoredTransaction[]): Promise<void> {
    const { channel, state } = this.deps;
    this.log.debug(`emitNewTransactions(${tournamentId})`);
    await state.track(async () => {
      if (!channel) throw new Error(SOCKET_NOT_INITIALIZED);
      // A running full synchronisation may still be sending the chain this batch builds on (made
      // offline, say): sent before it, the batch would not continue what the server holds. The wait is
      // short, so that no batch waits behind a request that gets no answer: a batch that goes first and
      // is refused falls back to the synchronisation of its tournament.
      await this.deps.fullSync.settled({ atMostMs: FULL_SYNC_PATIENCE_MS });
      const message: FastSyncMessage = { machineId: this.deps.machineId() ?? '', sport: this.deps.sport, tournamentId, transactions };
      let answer: unknown;
      try {
        answer = await channel.emitMessageWithAnswer<unknown>(TRANSACTION_EVENT, message);
      } catch (error) {
        // Offline, the reconnection's full synchronisation carries the batch; online, it went astray.
        if (!channel.connected) throw error;
        this.log.warn('No acknowledgement, forcing full sync', error);
        return this.forceFullSync(tournamentId, { reload: false });
      }
      if (!isSyncException(answer)) {
        state.lastFastSync.set(Date.now());
        return;
      }
      const reason = answer.error.message;
      if (typeof reason === 'string' && REFUSALS.has(reason)) {
        this.log.error('Fast Sync Failed:', reason);
        await this.forceFullSync(tournamentId, { reload: false });
      } else {
        this.log.warn('Sync exception detected, forcing full sync', answer);
        await this.forceFullSync(tournamentId);
      }
    });
  }

  async forceFullSync(tournamentId: string, options: { reload?: boolean } = {}): Promise<void> {
    try {
      await this.deps.fullSync.syncTournament(tournamentId);
    } catch (error) {
      this.log.error('Full sync failed', error);
      throw error;
    } finally {
      if (options.reload ?? true) this.deps.state.tournamentReload$.next(tournamentId);
    }
  }

  async onTransactionUpdate(tournamentId: string, transactions: StoredTransaction[]): Promise<void> {
    this.log.debug(`onTransactionUpdate(${tournamentId})`);
    if (!(await this.deps.isMainTab())) return;
    try {
      for (const transaction of transactions) checkTransactionId(tournamentId, transaction);
    } catch (error) {
      // Stored, it would overwrite a transaction of another tournament.
      this.log.error(`Refused a batch for ${tournamentId}`, error);
      return;
    }
    const latest = await this.deps.db.getLatestTransaction(tournamentId);
    if (!latest) {
      this.log.warn('No local transaction found, forcing full sync');
      this.deps.state.triggerFullTournamentSync$.next(tournamentId);
      return;
    }
    if (!validateTransactionChain([latest, ...transactions], { fullChain: false }).isValid) {
      this.log.warn('Conflict detected, forcing full sync');
      await this.forceFullSync(tournamentId);
      return;
    }
    try {
      await this.deps.db.saveAllTransactionsFromSync(transactions);
    } catch (error) {
      this.log.error('Error saving transactions', error);
      return;
    }
    await this.reloadWhenBranched(tournamentId, transactions);
  }

  /**
   * A local save may have stored a transaction of the same number between the check and the
   * store: both are kept, and the open tournament is reloaded, which offers the conflict dialog.
   */
  private async reloadWhenBranched(tournamentId: string, stored: StoredTransaction[]): Promise<void> {
    const first = stored.reduce((low, transaction) => Math.min(low, transaction.number), Number.POSITIVE_INFINITY);
    if (first === Number.POSITIVE_INFINITY) return;
    const near = await this.deps.db.getTransactionsSince(tournamentId, first - 2);
    if (validateTransactionChain(near, { fullChain: false }).isValid) return;
    this.log.warn(`A local transaction was stored beside the received ones of ${tournamentId}, reloading`);
    this.deps.state.tournamentReload$.next(tournamentId);
  }

  close(): void {
    this.subscriptions.forEach((subscription) => subscription.unsubscribe());
    if (this.deps.channel) this.closeChannel(this.deps.channel);
  }

  private initChannel(channel: SocketIoService): void {
    const init = channel.init({
      token: this.deps.token,
      authParams: () => {
        const override = this.deps.userIdOverride();
        return override ? { userIdOverride: override } : {};
      },
    });
    this.events.forEach((subscription) => subscription.unsubscribe());
    this.events = [
      channel.listenToMessage<TransactionPush>(TRANSACTION_EVENT).subscribe((push) => {
        if (push.machineId === this.deps.machineId()) return;
        this.received = this.received
          .then(() => this.onTransactionUpdate(push.tournamentId, push.transactions))
          .catch((error) => this.log.error('Error updating transactions', error));
      }),
      channel.listenToMessage('exception').subscribe((report) => this.log.error('Sync Error!', report)),
      channel
        .listenToMessage('access-denied')
        .subscribe((report) => this.log.error('Could not connect to the server Socket: Access denied:', report)),
    ];
    init.catch((error) => this.log.error('Error initializing sync after user change', error));
  }

  private closeChannel(channel: SocketIoService): void {
    this.log.info('user logged out, closing webSocket');
    this.events.forEach((subscription) => subscription.unsubscribe());
    this.events = [];
    channel.close();
  }
}

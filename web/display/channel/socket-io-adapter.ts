import { io, type Socket } from 'socket.io-client';
import { Subject } from 'rxjs';

import type { TournamentDump } from '../../store/database/tournament-dump';
import type { Transaction } from '../../store/transactions/transaction';
import type { DisplayState, MainConfig } from './display-channel-messages';
import type { DisplayDataSource } from './display-data-source';
import { checkPartnerDump, checkPartnerMainConfig, checkPartnerState, checkPartnerTransactions } from './partner-documents';

/** The two addresses of a partner display server. */
export interface PartnerServerAddresses {
  /** socket.io address ending in the namespace `/presentation`. */
  url: string;
  /** HTTP base ending in `/commander`. */
  backendUrl: string;
  /** Engine path; `/socket.io` when absent. */
  socketPath?: string;
}

export type FetchFn = (url: string) => Promise<Pick<Response, 'ok' | 'status' | 'json'>>;

/**
 * A display fed by a partner display server: a socket.io connection for pushes and two HTTP
 * reads for the configuration and the tournament. Every document is checked before it is applied;
 * a malformed one is refused with a log line and the display keeps its last good state.
 */
export class SocketIoAdapter implements DisplayDataSource {
  readonly onFullTournamentUpdate = new Subject<TournamentDump>();
  readonly onTransactionUpdate = new Subject<Transaction[]>();
  readonly onTournamentClosed = new Subject<string>();
  readonly onStateUpdate = new Subject<DisplayState>();
  readonly onMainConfigUpdate = new Subject<MainConfig>();
  readonly onRequestState = new Subject<void>();
  private socket: Socket | undefined;
  private tournamentId: string | undefined;

  constructor(
    private readonly addresses: PartnerServerAddresses,
    private readonly fetchFn: FetchFn = (url) => fetch(url),
  ) {}

  init(): void {}

  registerDisplay(displayId: string, _state: DisplayState | undefined, tournamentId: string | undefined): void {
    this.tournamentId = tournamentId;
    const socket = io(this.addresses.url, {
      path: this.addresses.socketPath ?? '/socket.io',
      query: { id: displayId, ...(tournamentId ? { tournamentId } : {}) },
      transports: ['websocket'],
      reconnection: true,
      reconnectionDelay: 1_000,
      reconnectionDelayMax: 5_000,
      reconnectionAttempts: Infinity,
    });
    this.socket = socket;
    socket.on('connect', () => {
      void this.requestMainConfig();
      if (this.tournamentId) void this.requestTournament(this.tournamentId);
    });
    socket.on('update:state', (state: unknown) => this.accept('state', () => this.onStateUpdate.next(checkPartnerState(state))));
    socket.on('update:tournament', (payload: { tournamentId?: unknown }) => {
      if (typeof payload?.tournamentId === 'string') void this.requestTournament(payload.tournamentId);
      else console.error('SocketIoAdapter: refused update:tournament without a tournamentId');
    });
    socket.on('update:transaction', (payload: { transactions?: unknown }) =>
      this.accept('transactions', () => this.onTransactionUpdate.next(checkPartnerTransactions(payload?.transactions))),
    );
    socket.on('displays:tick', () => console.debug('SocketIoAdapter: displays:tick'));
  }

  registerEditor(): void {
    throw new Error('Editors are not supported by this adapter');
  }

  sendCurrentState(): void {}

  unregisterDisplay(): void {
    this.socket?.close();
    this.socket = undefined;
  }

  requestTournamentFullTournament(_displayId: string, tournamentId: string): void {
    void this.requestTournament(tournamentId);
  }

  requestTransactionsSince(): void {
    throw new Error('Method not implemented.');
  }

  updateDisplayConfig(): void {}

  private async requestMainConfig(): Promise<void> {
    const response = await this.get(`tournaments/${encodeURIComponent(this.tournamentId ?? '')}/displays/config`);
    if (!response) return;
    if (!response.ok) {
      console.error(`Error requesting main config: ${response.status}`);
      return;
    }
    const body: unknown = await response.json().catch(() => undefined);
    this.accept('main config', () => this.onMainConfigUpdate.next(checkPartnerMainConfig(body)));
  }

  private async requestTournament(tournamentId: string): Promise<void> {
    const response = await this.get(`tournaments/${encodeURIComponent(tournamentId)}/export`);
    if (!response) return;
    if (!response.ok) {
      console.error(`Error requesting tournament update: ${response.status}`);
      return;
    }
    const body: unknown = await response.json().catch(() => undefined);
    this.accept('tournament', () => {
      const { displayState, ...dump } = checkPartnerDump(body);
      const state = displayState === undefined ? undefined : checkPartnerState(displayState);
      this.onFullTournamentUpdate.next(dump);
      if (state) this.onStateUpdate.next(state);
    });
  }

  private async get(path: string): Promise<Awaited<ReturnType<FetchFn>> | undefined> {
    try {
      return await this.fetchFn(`${this.addresses.backendUrl}/${path}`);
    } catch (error) {
      console.error(`SocketIoAdapter: GET ${path} failed`, error);
      return undefined;
    }
  }

  /** Applies a checked document; a refused one is logged and changes nothing. */
  private accept(what: string, apply: () => void): void {
    try {
      apply();
    } catch (error) {
      console.error(`SocketIoAdapter: ${what} refused`, error instanceof Error ? error.message : error);
    }
  }
}

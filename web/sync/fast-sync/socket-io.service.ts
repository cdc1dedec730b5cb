import type { io, Socket } from 'socket.io-client';
import { Observable, Subject } from 'rxjs';

import { Logger } from '../../shell/logging';
import { withinTime } from '../../shell/timing/within-time';

export const SOCKET_NOT_INITIALIZED = 'Socket not initialized';
export const SOCKET_NOT_CONNECTED = 'Socket not connected';

/** How long an acknowledgement may take before the message counts as not delivered. */
export const ACK_TIMEOUT_MS = 10_000;
/** How long a connection attempt waits for the token before it goes without one (and is refused). */
const TOKEN_LIMIT_MS = 10_000;
/** The pause before connecting again after the server refused or ended the connection; it doubles up to the last. */
const RECONNECT_DELAYS_MS = { first: 500, last: 30_000 };

export interface SocketInitOptions {
  query?: Record<string, string>;
  /**
   * The access token, asked for anew at every connection attempt; `fresh` after the server refused or
   * ended the connection, when the token held may be one the server no longer takes.
   */
  token: (options: { fresh: boolean }) => Promise<string>;
  /** Further members of the handshake. */
  authParams?: () => Record<string, unknown>;
}

// The client's code is fetched with the first connection: the first screen must not wait for it.
const socketIoClient = () => import('socket.io-client');

/** One socket.io connection to a namespace of a server. */
export class SocketIoService {
  private readonly log = Logger.get('SocketIoService');
  private readonly onlineSubject = new Subject<boolean>();
  readonly online: Observable<boolean> = this.onlineSubject.asObservable();
  readonly namespace: string;
  private socket: Socket | undefined;
  /** The socket of the latest `init` while the client's code loads, and after; none once closed. */
  private opening: Promise<Socket> | undefined;
  private reconnectTimer: ReturnType<typeof setTimeout> | undefined;
  /** Connections the server refused or ended since the last one that succeeded. */
  private refusals = 0;

  constructor(
    private readonly baseUrl: string,
    namespace: string,
    private readonly options: { ackTimeoutMs?: number } = {},
  ) {
    this.namespace = namespace.startsWith('/') ? namespace : `/${namespace}`;
  }

  /** Connects; settles at the first connection or fails with the first connection error. The client retries on its own. */
  init(options: SocketInitOptions): Promise<void> {
    this.close();
    this.refusals = 0;
    const superseded = new Error(SOCKET_NOT_INITIALIZED);
    const opening = socketIoClient().then((client) => {
      if (this.opening !== opening) throw superseded;
      return this.open(client.io, options);
    });
    this.opening = opening;
    return opening.then(
      (socket) =>
        new Promise<void>((resolve, reject) => {
          socket.once('connect', () => resolve());
          socket.on('connect_error', reject);
        }),
      // Closed before the client's code came in: it settles never, as a channel closed before it connected.
      (error: unknown) => (error === superseded ? new Promise<void>(() => undefined) : Promise.reject(error)),
    );
  }

  private open(connect: typeof io, options: SocketInitOptions): Socket {
    const socket = connect(`${this.baseUrl}${this.namespace}`, {
      query: options.query ?? {},
      auth: (callback) => void this.handshake(options).then(callback),
    });
    this.socket = socket;
    socket.on('connect', () => {
      this.refusals = 0;
      this.onlineSubject.next(true);
    });
    socket.on('disconnect', () => {
      this.onlineSubject.next(false);
      this.reconnectIfAbandoned(socket);
    });
    socket.on('connect_error', (error) => {
      this.log.error('Socket error:', error.message);
      this.reconnectIfAbandoned(socket);
    });
    return socket;
  }

  close(): void {
    clearTimeout(this.reconnectTimer);
    this.reconnectTimer = undefined;
    this.opening = undefined;
    if (!this.socket) return;
    const socket = this.socket;
    this.socket = undefined;
    socket.removeAllListeners();
    socket.close();
    this.onlineSubject.next(false);
  }

  get connected(): boolean {
    return this.socket?.connected ?? false;
  }

  /** Drops the connection without closing the channel: the client reconnects as after a network failure. */
  dropConnection(): void {
    this.socket?.io.engine?.close();
  }

  /** The messages of the socket of the latest `init`, heard from the moment it exists. */
  listenToMessage<T>(event: string): Observable<T> {
    const opening = this.opening;
    if (!opening) throw new Error(SOCKET_NOT_INITIALIZED);
    return new Observable<T>((subscriber) => {
      const listener = (payload: T) => {
        this.log.debug('Got message: ', event);
        subscriber.next(payload);
      };
      let socket: Socket | undefined;
      // Messages arrive in tasks of their own: the socket made in this microtask misses none.
      opening.then(
        (opened) => {
          if (subscriber.closed) return;
          socket = opened;
          socket.on(event, listener);
        },
        () => undefined,
      );
      return () => socket?.off(event, listener);
    });
  }

  /**
   * The server's acknowledgement. Never buffered while disconnected: a message that cannot go out now,
   * or is not acknowledged in time, fails, and the caller's next full synchronisation carries its content.
   */
  emitMessageWithAnswer<T>(event: string, payload: unknown): Promise<T> {
    const socket = this.socket;
    if (!socket) return Promise.reject(new Error(this.opening ? SOCKET_NOT_CONNECTED : SOCKET_NOT_INITIALIZED));
    if (!socket.connected) return Promise.reject(new Error(SOCKET_NOT_CONNECTED));
    return socket.timeout(this.options.ackTimeoutMs ?? ACK_TIMEOUT_MS).emitWithAck(event, payload) as Promise<T>;
  }

  /**
   * socket.io reconnects by itself after a lost connection, but gives a socket up for good when the server
   * refused its handshake or ended it (an expired token): such a socket connects again here, with a fresh
   * token, after a pause that grows while the refusals go on.
   */
  private reconnectIfAbandoned(socket: Socket): void {
    if (socket.active || this.socket !== socket || this.reconnectTimer !== undefined) return;
    const delay = Math.min(RECONNECT_DELAYS_MS.last, RECONNECT_DELAYS_MS.first * 2 ** this.refusals);
    this.refusals++;
    this.log.warn(`The server refused or ended the connection; connecting again in ${delay} ms`);
    this.reconnectTimer = setTimeout(() => {
      this.reconnectTimer = undefined;
      if (this.socket === socket) socket.connect();
    }, delay);
  }

  private async handshake(options: SocketInitOptions): Promise<Record<string, unknown>> {
    const auth: Record<string, unknown> = { ...(options.authParams?.() ?? {}) };
    try {
      auth['token'] = await withinTime(options.token({ fresh: this.refusals > 0 }), TOKEN_LIMIT_MS, () => {
        throw new Error(`no token within ${TOKEN_LIMIT_MS} ms`);
      });
    } catch (error) {
      this.log.error('Could not get token:', (error as Error).message);
    }
    return auth;
  }
}

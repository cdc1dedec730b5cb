import type { Server as HttpServer } from 'node:http';
import { Server, type Socket } from 'socket.io';
import { z } from 'zod';
import type { OriginPolicy } from '../cors-policy.js';
import type { TokenService } from '../identity/tokens.js';
import { valueNestsDeeper } from '../json-body.js';
import { checkElementsInSlices, MAX_TRANSACTIONS_PER_REQUEST } from './bounded-array.js';
import { resolveCaller, watchSession, type Caller } from './caller.js';
import { sportParam } from './sport-key.js';
import { storedTransactionSchema, type StoredTransaction } from './stored-transaction.js';
import { FOREIGN_TRANSACTION_MESSAGE } from './http-error.js';
import { ChainConflictError, ForeignTransactionError, WrongUserError, type TournamentStore } from './tournament-store.js';

export const TRANSACTION_EVENT = 'tournament-transaction-update';

const fastSyncSchema = z.object({
  machineId: z.string().max(200),
  sport: sportParam,
  tournamentId: z.string().min(1).max(512),
  // Checked a slice at a time once the rest of the message is.
  transactions: z.array(z.unknown()).max(MAX_TRANSACTIONS_PER_REQUEST),
});

export interface TransactionPush {
  machineId: string;
  tournamentId: string;
  transactions: StoredTransaction[];
}

const reasonOf = (issues: readonly { path: PropertyKey[]; message: string }[]) => issues.map((issue) => `${issue.path.map(String).join('.')}: ${issue.message}`).join('; ');

/** A fast-sync message checked a slice at a time, or why it is refused. */
async function checkedPush(payload: unknown): Promise<(TransactionPush & { sport: string }) | { reason: string }> {
  const parsed = fastSyncSchema.safeParse(payload);
  if (!parsed.success) return { reason: reasonOf(parsed.error.issues) };
  const checked = await checkElementsInSlices(storedTransactionSchema, parsed.data.transactions);
  if ('issues' in checked) return { reason: reasonOf(checked.issues.map(({ path, message }) => ({ path: ['transactions', ...path], message }))) };
  if (await valueNestsDeeper(payload)) return { reason: 'nested too deeply' };
  return { ...parsed.data, transactions: checked.data };
}

export interface RealtimeOptions {
  namespace: string;
  tokens: TokenService;
  store: TournamentStore;
  origins: OriginPolicy;
}

type Ack = (answer: unknown) => void;

const exceptionReport = (message: string, reason: string) => ({ message, error: { message: reason } });
const room = (userId: string) => `user:${userId}`;

/**
 * The real-time channel: namespace `<base path>/sync`, handshake `auth.token`. A user's transactions go
 * to that user's other connections only.
 */
export class Realtime {
  private readonly io: Server;
  private readonly namespace;

  private readonly tokens: TokenService;
  private readonly store: TournamentStore;

  constructor(http: HttpServer, { namespace, tokens, store, origins }: RealtimeOptions) {
    this.tokens = tokens;
    this.store = store;
    this.io = new Server(http, { ...origins.socketOptions(), maxHttpBufferSize: 16 * 1024 * 1024 });
    this.namespace = this.io.of(namespace);
    this.namespace.use((socket, next) => {
      const auth = (socket.handshake.auth ?? {}) as Record<string, unknown>;
      const token = typeof auth['token'] === 'string' ? auth['token'] : undefined;
      resolveCaller(this.tokens, token, auth['userIdOverride'])
        .then((caller) => {
          socket.data['caller'] = caller;
          socket.data['token'] = token;
          next();
        })
        .catch(() => next(Object.assign(new Error('Access denied'), { data: { message: 'Access denied' } })));
    });
    this.namespace.on('connection', (socket) => this.connect(socket));
  }

  /** Ends a connection whose token the identity service no longer takes; the client connects again with a fresh one. */
  private endSession(socket: Socket): void {
    socket.emit('access-denied', { message: 'Access denied' });
    socket.disconnect(true);
  }

  private connect(socket: Socket): void {
    const caller = socket.data['caller'] as Caller;
    // A socket that only listens sends nothing its token is checked on: it ends at the token's expiry or sign-out.
    socket.once('disconnect', watchSession(this.tokens, caller, () => this.endSession(socket)));
    if (socket.disconnected) return;
    void socket.join(room(caller.userId));
    // One push at a time, in the order sent: a burst of saves builds each push on the one before it.
    let previous = Promise.resolve();
    socket.on(TRANSACTION_EVENT, (payload: unknown, ack?: Ack) => {
      previous = previous
        .then(() => this.receive(socket, caller, payload, typeof ack === 'function' ? ack : () => {}))
        .catch((error: unknown) => console.error('realtime: a push failed', error));
    });
  }

  private async receive(socket: Socket, caller: Caller, payload: unknown, ack: Ack): Promise<void> {
    try {
      // The token may have expired or been signed out, or its account removed, since the connection was made.
      await this.tokens.verifyAccessToken(String(socket.data['token']));
    } catch {
      ack(exceptionReport('Access denied', 'Access denied'));
      return this.endSession(socket);
    }
    const checked = await checkedPush(payload);
    if ('reason' in checked) {
      const report = exceptionReport('Invalid message', checked.reason);
      socket.emit('exception', report);
      return ack(report);
    }
    const { machineId, sport, tournamentId, transactions } = checked;
    try {
      const taken = await this.store.store(sport, caller.userId, tournamentId, transactions);
      if (taken.length > 0) socket.to(room(caller.userId)).emit(TRANSACTION_EVENT, { machineId, tournamentId, transactions: taken });
      ack({ ok: true, stored: taken.length });
    } catch (error) {
      if (error instanceof WrongUserError) return ack(exceptionReport('The tournament belongs to another user', 'PEL-WRONG-USER'));
      if (error instanceof ChainConflictError) return ack(exceptionReport('The transactions conflict with the stored chain', 'PEL-CONFLICT'));
      if (error instanceof ForeignTransactionError) return ack(exceptionReport(FOREIGN_TRANSACTION_MESSAGE, 'PEL-FOREIGN-TRANSACTION'));
      console.error('realtime: storing transactions failed', error);
      ack(exceptionReport('Internal error', 'Internal error'));
    }
  }

  /** Sends transactions stored through REST to every connection of their user. */
  broadcast(userId: string, push: TransactionPush): void {
    // Encoding a large push is work of its own size: none when nobody listens.
    if (!this.namespace.adapter.rooms.get(room(userId))?.size) return;
    this.namespace.to(room(userId)).emit(TRANSACTION_EVENT, push);
  }

  close(): Promise<void> {
    return this.io.close().catch(() => undefined) as Promise<void>;
  }
}

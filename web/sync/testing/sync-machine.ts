import { IDBFactory, IDBKeyRange } from 'fake-indexeddb';
import { BehaviorSubject, Observable } from 'rxjs';

import { seededRandom } from '../../modes/core/random';
import { TournamentDbService } from '../../store/event-log';
import type { TournamentMeta } from '../../store/event-log';
import { createTransactionRecord, type StoredTransaction } from '../../store/transactions/transaction';
import { FullSyncService } from '../full-sync/full-sync.service';
import { syncBackend, syncBaseUrl, type SyncHttpError } from '../full-sync/sync-backend';
import { SyncState } from '../full-sync/sync-state';
import { SocketIoService } from '../fast-sync/socket-io.service';
import { SyncService } from '../fast-sync/sync.service';

export const SPORT = 'petanque';

/** The sync calls over fetch with the bare access token, as the interceptor sends them. */
export function fetchPost(base: string, token: () => string) {
  return async <T>(path: string, body: unknown): Promise<T> => {
    let response: Response;
    try {
      response = await fetch(`${base}${path}`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', Authorization: token() },
        body: JSON.stringify(body),
      });
    } catch (cause) {
      throw Object.assign(new Error('Network error', { cause }), { status: 0 }) satisfies SyncHttpError;
    }
    const answer: unknown = await response.json().catch(() => ({}));
    if (!response.ok) {
      const message = (answer as { message?: string }).message ?? `HTTP ${response.status}`;
      throw Object.assign(new Error(message), { status: response.status }) satisfies SyncHttpError;
    }
    return answer as T;
  };
}

export interface MachineOptions {
  name: string;
  backendUrl: string;
  userId: string;
  token: string;
  /** The channel to use; the real one by default. */
  channel?: SocketIoService;
}

const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/**
 * A channel over a bad network: every message either way may be dropped, delayed or duplicated, and
 * `dropConnection` breaks the connection as a network failure does.
 */
export class FaultyChannel extends SocketIoService {
  faults = true;

  constructor(
    baseUrl: string,
    private readonly random: () => number,
  ) {
    super(baseUrl, 'sync', { ackTimeoutMs: 400 });
  }

  override async emitMessageWithAnswer<T>(event: string, payload: unknown): Promise<T> {
    if (!this.faults) return super.emitMessageWithAnswer<T>(event, payload);
    const roll = this.random();
    await pause(Math.floor(this.random() * 50));
    if (roll < 0.15) throw new Error('operation has timed out');
    if (roll < 0.3) void super.emitMessageWithAnswer(event, payload).catch(() => undefined);
    const answer = super.emitMessageWithAnswer<T>(event, payload);
    if (roll < 0.4) {
      // Delivered, but the acknowledgement is lost.
      await answer.catch(() => undefined);
      throw new Error('operation has timed out');
    }
    return answer;
  }

  override listenToMessage<T>(event: string) {
    const inner = super.listenToMessage<T>(event);
    return new Observable<T>((subscriber) =>
      inner.subscribe((payload) => {
        const roll = this.faults ? this.random() : 1;
        if (roll < 0.15) return;
        const copies = roll < 0.3 ? 2 : 1;
        for (let i = 0; i < copies; i++) setTimeout(() => subscriber.next(payload), this.faults ? Math.floor(this.random() * 80) : 0);
      }),
    );
  }
}

/**
 * One installation of the program in a test: its own indexed database, its own machine id, the real
 * synchronisation over the real socket.io client and fetch.
 */
export function simulatedMachine(options: MachineOptions) {
  const machineId = `machine-${options.name}`;
  let token = options.token;
  let now = 1_700_000_000_000;
  const online$ = new BehaviorSubject(false);
  const db = eventLogOfItsOwn({ userId: options.userId, machineId, clock: { now: () => now++ } });
  const state = new SyncState();
  const backend = syncBackend(fetchPost(syncBaseUrl(options.backendUrl, SPORT), () => token));
  const fullSync = new FullSyncService({ db, backend, state, machineId: () => machineId, online$, isOnline: () => online$.value });
  const channel = options.channel ?? new SocketIoService(options.backendUrl, 'sync');
  // The channel follows a user stream of its own: going offline must not switch the event-log database.
  const channelUser$ = new BehaviorSubject<{ _id: string } | null>({ _id: options.userId });
  const sync = new SyncService({
    channel,
    db,
    fullSync,
    state,
    sport: SPORT,
    machineId: () => machineId,
    user$: channelUser$,
    token: async () => token,
    userIdOverride: () => undefined,
    isMainTab: async () => true,
    setOnline: (online) => online$.next(online),
  });

  /** Saves new transactions continuing the stored chain and hands them to fast sync, as the autosave does. */
  async function enter(tournamentId: string, count = 1, options: { send?: boolean; paddingChars?: number } = {}): Promise<StoredTransaction[]> {
    const saved: StoredTransaction[] = [];
    // Padding stands in for the bulk of a long league's transactions.
    const change = { change: 'ADD_COURTS', courts: [], ...(options.paddingChars && { note: 'x'.repeat(options.paddingChars) }) };
    for (let i = 0; i < count; i++) {
      const latest = await db.getLatestTransaction(tournamentId);
      const record = createTransactionRecord(tournamentId, now, [change as never], 'ADD_COURTS', latest?.number, latest?.internalId);
      saved.push(...(await db.saveTournament(tournamentId, [record])));
      if (!latest) await db.saveTournamentMeta(meta(tournamentId), 0, record._id);
    }
    if (options.send ?? true) await sync.emitNewTransactions(tournamentId, saved).catch(() => undefined);
    return saved;
  }

  return {
    name: options.name,
    machineId,
    db,
    state,
    fullSync,
    sync,
    channel,
    online$,
    enter,
    setToken: (value: string) => (token = value),
    goOffline: () => channelUser$.next(null),
    goOnline: () => channelUser$.next({ _id: options.userId }),
    chain: (tournamentId: string) => db.getTransactions(tournamentId),
    all: (tournamentId: string) => db.getTransactions(tournamentId, { includeDeleted: true }),
    close() {
      sync.close();
      fullSync.close();
      db.close();
    },
  };
}

/** An event-log database in an indexed database of its own, as on another installation. */
export function eventLogOfItsOwn(options: { userId: string; machineId: string; clock?: { now: () => number } }): TournamentDbService {
  return new TournamentDbService({
    sport: SPORT,
    user$: new BehaviorSubject({ _id: options.userId }),
    clock: options.clock ?? { now: () => 1 },
    machineId: () => options.machineId,
    indexedDb: { indexedDB: new IDBFactory(), IDBKeyRange },
  });
}

export { seededRandom };

export type SimulatedMachine = ReturnType<typeof simulatedMachine>;

function meta(tournamentId: string): TournamentMeta {
  return { _id: tournamentId, name: tournamentId, adminIds: [], sport: SPORT, disciplines: [], numPlayers: 0, numTeams: 0, state: 'registration', stage: 0, seriesId: '', entryFee: false } as unknown as TournamentMeta;
}

/** Waits until the check holds, polling; fails with the label after the time limit. */
export async function eventually(check: () => Promise<boolean> | boolean, label: string, timeoutMs = 10_000): Promise<number> {
  const start = Date.now();
  while (!(await check())) {
    if (Date.now() - start > timeoutMs) throw new Error(`timed out waiting for ${label}`);
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
  return Date.now() - start;
}

import '@angular/compiler';
import 'fake-indexeddb/auto';

import { BehaviorSubject } from 'rxjs';

import { createTransactionRecord, type StoredTransaction } from '../../store/transactions/transaction';
import { SyncState } from '../full-sync/sync-state';
import { eventLogOfItsOwn } from '../testing/sync-machine';
import type { SocketIoService } from './socket-io.service';
import { SyncService } from './sync.service';

/** A channel that answers every message with the given acknowledgement; nothing goes over a network. */
const answeringChannel = (answer: unknown) =>
  ({ online: new BehaviorSubject(true), connected: true, emitMessageWithAnswer: async () => answer, close: () => undefined }) as unknown as SocketIoService;

async function receiver(options: { mainTab?: boolean; answer?: unknown } = {}) {
  const db = eventLogOfItsOwn({ userId: 'u', machineId: 'm' });
  const state = new SyncState();
  const synced: string[] = [];
  const reloads: string[] = [];
  const triggered: string[] = [];
  state.tournamentReload$.subscribe((id) => reloads.push(id));
  state.triggerFullTournamentSync$.subscribe((id) => triggered.push(id));
  const sync = new SyncService({
    channel: options.answer === undefined ? undefined : answeringChannel(options.answer),
    db,
    fullSync: { syncTournament: async (id) => void synced.push(id), settled: async () => undefined },
    state,
    sport: 'petanque',
    machineId: () => 'm',
    user$: new BehaviorSubject(null),
    token: async () => 'token',
    userIdOverride: () => undefined,
    isMainTab: async () => options.mainTab ?? true,
    setOnline: () => undefined,
  });
  const local: StoredTransaction[] = [];
  for (let i = 0; i < 2; i++) {
    const last = local.at(-1);
    local.push(...(await db.saveTournament('t', [createTransactionRecord('t', i, [], 'ADD_COURTS', last?.number, last?.internalId)])));
  }
  const next = (after: StoredTransaction, skip = 0) =>
    ({ ...createTransactionRecord('t', 9, [], 'ADD_COURTS', after.number + skip, after.internalId), _rev: '1-x', sync: { timestamp: 9, deleted: 0, userId: 'u', machineId: 'other' } }) as StoredTransaction;
  return { db, sync, state, synced, reloads, triggered, local, next };
}

describe('fast synchronisation', () => {
  it.each([
    ['continues the local chain: stored, no REST call, no reload', 0, true, { stored: 3, synced: [], reloads: [] }],
    ['starts two numbers ahead: one-tournament sync, then reload', 1, true, { stored: 2, synced: ['t'], reloads: ['t'] }],
    ['arrives in a window that is not the main tab: ignored', 0, false, { stored: 2, synced: [], reloads: [] }],
  ])('a received batch that %s', async (_case, skip, mainTab, expected) => {
    const { db, sync, synced, reloads, local, next } = await receiver({ mainTab });
    await sync.onTransactionUpdate('t', [next(local[1]!, skip)]);
    expect({ stored: (await db.getTransactions('t')).length, synced, reloads }).toEqual(expected);
  });

  it('keeps both and reloads when a local save stores the same number between the check and the store', async () => {
    const { db, sync, reloads, local, next } = await receiver();
    const store = db.saveAllTransactionsFromSync.bind(db);
    const [own] = await Promise.all([
      new Promise<StoredTransaction[]>((resolve) => {
        vi.spyOn(db, 'saveAllTransactionsFromSync').mockImplementationOnce(async (received) => {
          resolve(await db.saveTournament('t', [createTransactionRecord('t', 8, [], 'ADD_COURTS', local[1]!.number, local[1]!.internalId)]));
          return store(received);
        });
      }),
      sync.onTransactionUpdate('t', [next(local[1]!)]),
    ]);
    expect((await db.getTransactions('t')).map((t) => t.number)).toEqual([0, 1, 2, 2]);
    expect((await db.getTransactions('t')).map((t) => t._id)).toContain(own[0]!._id);
    expect(reloads).toEqual(['t']);
  });

  it('asks for the whole tournament, without reload, when it is not on this machine', async () => {
    const { sync, triggered, reloads, local, next } = await receiver();
    const elsewhere = createTransactionRecord('elsewhere', 9, [], 'ADD_COURTS', 4, 'previous');
    await sync.onTransactionUpdate('elsewhere', [{ ...next(local[1]!), ...elsewhere }]);
    expect({ triggered, reloads }).toEqual({ triggered: ['elsewhere'], reloads: [] });
  });

  it.each([
    ["another tournament's _id", (victim: StoredTransaction, own: StoredTransaction) => ({ ...own, _id: victim._id })],
    ['another tournament as its own', (victim: StoredTransaction) => ({ ...victim, changes: [] })],
  ])('refuses a batch holding a transaction under %s, and stores nothing of it', async (_case, forge) => {
    const { db, sync, synced, local, next } = await receiver();
    const victim = await db.saveTournament('victim', [createTransactionRecord('victim', 1, [], 'ADD_COURTS')]);
    const own = next(local[1]!);
    await sync.onTransactionUpdate('t', [own, forge(victim[0]!, next(own))]);
    expect(await db.getTransactions('victim')).toEqual(victim);
    expect({ stored: (await db.getTransactions('t')).length, synced }).toEqual({ stored: 2, synced: [] });
  });

  it.each([
    ['PEL-WRONG-USER', { message: 'no', error: { message: 'PEL-WRONG-USER' } }, { synced: ['t'], reloads: [], fast: false }],
    ['another exception', { message: 'no', error: { message: 'PEL-CONFLICT' } }, { synced: ['t'], reloads: ['t'], fast: false }],
    ['success', { ok: true }, { synced: [], reloads: [], fast: true }],
  ])('an acknowledgement reporting %s', async (_case, answer, expected) => {
    const { sync, state, synced, reloads, local } = await receiver({ answer });
    await sync.emitNewTransactions('t', local);
    expect({ synced, reloads, fast: state.lastFastSync() !== null }).toEqual(expected);
    expect(state.isSyncing()).toBe(false);
  });

  it('fails at once without a channel', async () => {
    const { sync, local } = await receiver();
    await expect(sync.emitNewTransactions('t', local)).rejects.toThrow('Socket not initialized');
  });
});

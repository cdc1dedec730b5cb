import '@angular/compiler';
import 'fake-indexeddb/auto';

import { BehaviorSubject } from 'rxjs';

import type { TournamentDbService, TournamentMeta } from '../../store/event-log';
import { createTransactionRecord, type StoredTransaction } from '../../store/transactions/transaction';
import { FullSyncService, inParts, PelLocalConflictError } from './full-sync.service';
import type { SyncBackend, SyncTransactionRef, SyncTournamentResponse } from './sync-backend';
import { eventLogOfItsOwn } from '../testing/sync-machine';
import { SyncState } from './sync-state';

/** A backend that records the calls and answers from a script: no server logic here. */
function scriptedBackend(script: { differing?: string[]; answers?: Record<string, Partial<SyncTournamentResponse>>; missingStatus?: number }) {
  const calls: { path: string; body: unknown }[] = [];
  const backend: SyncBackend = {
    tournamentList: async (states) => (calls.push({ path: 'tournament-list', body: states }), script.differing ?? []),
    tournament: async (id, refs) => {
      calls.push({ path: `tournament/${id}`, body: refs });
      return { newTransactions: [], missingTransactions: [], ...script.answers?.[id] };
    },
    missing: async (id, request) => {
      calls.push({ path: `tournament/${id}/missing`, body: request });
      if (script.missingStatus) throw Object.assign(new Error('refused'), { status: script.missingStatus });
      return { ok: true };
    },
  };
  return { backend, calls };
}

function localMachine(script: Parameters<typeof scriptedBackend>[0], partLimit?: { bytes: number; transactions: number }) {
  const db = eventLogOfItsOwn({ userId: 'u', machineId: 'm' });
  const { backend, calls } = scriptedBackend(script);
  const state = new SyncState();
  const online$ = new BehaviorSubject(false);
  const retryDelaysMs = { first: 20, last: 40 };
  const sync = new FullSyncService({ db, backend, state, machineId: () => 'm', online$, isOnline: () => online$.value, retryDelaysMs, partLimit });
  return { db, sync, state, calls, online$ };
}

async function chain(db: TournamentDbService, tid: string, length: number): Promise<StoredTransaction[]> {
  const saved: StoredTransaction[] = [];
  for (let i = 0; i < length; i++) {
    const last = saved.at(-1);
    saved.push(...(await db.saveTournament(tid, [createTransactionRecord(tid, i, [], 'ADD_COURTS', last?.number, last?.internalId)])));
  }
  await db.saveTournamentMeta({ _id: tid, sport: 'petanque' } as TournamentMeta, length - 1, saved.at(-1)!._id);
  return saved;
}

describe('full synchronisation', () => {
  it('names the latest live transaction and the count of all, and numbers references by position', async () => {
    const { db, sync, calls } = localMachine({ differing: ['t'] });
    const [, t1] = await chain(db, 't', 3);
    await db.deleteTransactionAfter('t', 1);
    const replacement = await db.saveTournament('t', [createTransactionRecord('t', 5, [], 'ADD_COURTS', t1!.number, t1!.internalId)]);
    await sync.performSync();
    expect(calls[0]).toEqual({ path: 'tournament-list', body: [`${replacement[0]!._id}:4`] });
    const refs = calls[1]!.body as SyncTransactionRef[];
    expect(refs.map((ref) => [ref.number, ref.deleted])).toEqual([[0, 0], [1, 0], [2, 0], [3, 1]]);
  });

  it.each([
    [11, true],
    [10, false],
  ])('%i differing tournaments: progress screen %s', async (count, shown) => {
    const ids = Array.from({ length: count }, (_, i) => `t${i}`);
    const { sync, state } = localMachine({ differing: ids });
    let seen = false;
    const tournament = sync['deps'].backend.tournament;
    sync['deps'].backend.tournament = async (id, refs) => ((seen ||= state.initialSyncRunning()), tournament(id, refs));
    await sync.performSync();
    expect([seen, state.fullSyncProgressMax(), state.initialSyncRunning(), state.isSyncing()]).toEqual([shown, count, false, false]);
  });

  it('skips a conflicting tournament and goes on with the next; nothing is sent for it', async () => {
    const server = localMachine({});
    const fork = await chain(server.db, 'b', 2);
    const { db, sync, calls } = localMachine({
      differing: ['a', 'b', 'c'],
      answers: {
        a: { missingTransactions: [] },
        // The server's own transaction 1 forks the local chain.
        b: { newTransactions: [{ ...fork[1]!, basedOn: 'elsewhere' }], missingTransactions: ['local-only'] },
      },
    });
    await chain(db, 'b', 2);
    await sync.performSync();
    expect(calls.map((call) => call.path)).toEqual(['tournament-list', 'tournament/a', 'tournament/b', 'tournament/c']);
    await expect(sync.syncTournament('b')).rejects.toBeInstanceOf(PelLocalConflictError);
  });

  it.each([
    ['nothing differs', [], false, true],
    ['every tournament synchronised', ['a'], false, true],
    ['a conflict left', ['b'], true, false],
  ])('records the time of a clean run only: %s', async (_case, differing, refused, recorded) => {
    const { db, sync, state } = localMachine({ differing, missingStatus: refused ? 409 : undefined });
    const local = await chain(db, 'b', 1);
    sync['deps'].backend.tournament = async () => ({ newTransactions: [], missingTransactions: local.map((t) => t.internalId) });
    await sync.performSync();
    expect(state.lastFullSync() !== null).toBe(recorded);
  });

  it.each([
    ["another tournament's _id", (victim: StoredTransaction, own: StoredTransaction) => ({ ...own, _id: victim._id })],
    ['another tournament as its own', (victim: StoredTransaction) => ({ ...victim, number: 1, changes: [] })],
  ])("refuses a server's transaction under %s: the other tournament stays whole", async (_case, forge) => {
    const { db, sync } = localMachine({});
    const victim = await chain(db, 'victim', 3);
    const [own] = await chain(db, 'a', 1);
    const forged = forge(victim[0]!, { ...own!, number: 1, basedOn: own!.internalId, internalId: 'forged' });
    sync['deps'].backend.tournament = async () => ({ newTransactions: [forged], missingTransactions: [] });
    await sync.syncTournament('a');
    expect(await db.getTransactions('victim', { includeDeleted: true })).toEqual(victim);
    expect(await db.getTransactions('a')).toEqual([own]);
  });

  it('reads the chain once when the server sends nothing new, and checks it without the deleted transactions', async () => {
    const { db, sync, calls } = localMachine({});
    const [, t1] = await chain(db, 't', 3);
    await db.deleteTransactionAfter('t', 1);
    const [replacement] = await db.saveTournament('t', [createTransactionRecord('t', 2, [], 'ADD_COURTS', t1!.number, t1!.internalId)]);
    const live = await db.getTransactions('t');
    sync['deps'].backend.tournament = async () => ({ newTransactions: [], missingTransactions: [replacement!.internalId] });
    const reads = vi.spyOn(db, 'getTransactions');
    await sync.syncTournament('t');
    expect(reads).toHaveBeenCalledTimes(1);
    // The deleted third transaction would break the chain's numbering; only the live chain is checked.
    expect(live.map((t) => t.number)).toEqual([0, 1, 2]);
    expect(calls.at(-1)).toMatchObject({ path: 'tournament/t/missing', body: { transactions: [replacement] } });
  });

  it("does not count a run whose server transactions were refused as clean, and still sends the tournament's own", async () => {
    const { db, sync, state, calls } = localMachine({ differing: ['a'] });
    const victim = await chain(db, 'victim', 1);
    const local = await chain(db, 'a', 2);
    const forged = { ...victim[0]!, number: 2, basedOn: local[1]!.internalId };
    sync['deps'].backend.tournament = async (id, refs) => (
      calls.push({ path: `tournament/${id}`, body: refs }), { newTransactions: [forged], missingTransactions: [local[1]!.internalId] }
    );
    await sync.performSync();
    expect(calls.map((call) => call.path)).toEqual(['tournament-list', 'tournament/a', 'tournament/a/missing']);
    expect((calls[2]!.body as { transactions: StoredTransaction[] }).transactions).toEqual([local[1]]);
    expect(await db.getTransactions('a')).toEqual(local);
    expect(state.lastFullSync()).toBeNull();
  });

  it('tries a failed run again later while online, and not once offline', async () => {
    const { sync, state, calls, online$ } = localMachine({});
    const list = sync['deps'].backend.tournamentList;
    let failures = 2;
    sync['deps'].backend.tournamentList = async (states) => {
      if (failures-- > 0) throw Object.assign(new Error('No answer to tournament-list within 30 s'), { status: 0 });
      return list(states);
    };
    online$.next(true);
    await vi.waitFor(() => expect(state.lastFullSync()).not.toBeNull());
    expect(calls.map((call) => call.path)).toEqual(['tournament-list']);

    failures = 1;
    await expect(sync.performSync()).rejects.toThrow('No answer');
    online$.next(false);
    await new Promise((resolve) => setTimeout(resolve, 100));
    expect(calls).toHaveLength(1);
  });

  it('turns a refusal of the missing transactions into a conflict and changes nothing locally', async () => {
    const { db, sync } = localMachine({ missingStatus: 409 });
    const local = await chain(db, 't', 2);
    sync['deps'].backend.tournament = async () => ({ newTransactions: [], missingTransactions: local.map((t) => t.internalId) });
    await expect(sync.syncTournament('t')).rejects.toMatchObject({ name: 'PelLocalConflictError', message: 'Conflict detected, skipping tournament' });
    expect(await db.getTransactions('t', { includeDeleted: true })).toEqual(local);
  });

  it('runs a full synchronisation when the channel connects, and only then', async () => {
    const { sync, state, calls } = localMachine({});
    state.triggerFullSync$.next();
    await Promise.resolve();
    expect(calls).toEqual([]);
    (sync['deps'].online$ as BehaviorSubject<boolean>).next(true);
    await vi.waitFor(() => expect(calls.map((call) => call.path)).toEqual(['tournament-list']));
  });

  it('goes on past a tournament the server refuses, marks it not synchronised with the reason, and clears the mark once it gets through', async () => {
    const { db, sync, state, calls } = localMachine({ differing: ['a', 'b'] });
    const local = { a: await chain(db, 'a', 1), b: await chain(db, 'b', 1) };
    let refuseA = true;
    sync['deps'].backend.tournament = async (id, refs) => (
      calls.push({ path: `tournament/${id}`, body: refs }), { newTransactions: [], missingTransactions: local[id as 'a' | 'b'].map((t) => t.internalId) }
    );
    const missing = sync['deps'].backend.missing;
    sync['deps'].backend.missing = async (id, request) => {
      if (id === 'a' && refuseA) throw Object.assign(new Error('Request body too large'), { status: 413 });
      return missing(id, request);
    };
    await expect(sync.performSync()).rejects.toThrow('1 tournament(s) not synchronised');
    expect(calls.map((call) => call.path)).toContain('tournament/b/missing');
    expect([...state.notSynchronised()]).toEqual([['a', 'Request body too large']]);
    expect(state.lastFullSync()).toBeNull();

    refuseA = false;
    await sync.performSync();
    expect(state.lastFullSync()).not.toBeNull();
    expect(state.notSynchronised().size).toBe(0);
  });

  it('ends a run at a tournament that gets no answer, and the next run tries it after the others', async () => {
    const { db, sync, state, calls } = localMachine({ differing: ['a', 'b'] });
    await chain(db, 'a', 1);
    await chain(db, 'b', 1);
    const tournament = sync['deps'].backend.tournament;
    sync['deps'].backend.tournament = async (id, refs) => {
      if (id === 'a') throw Object.assign(new Error('No answer to tournament/a within 30 s'), { status: 0 });
      return tournament(id, refs);
    };
    await expect(sync.performSync()).rejects.toThrow('No answer');
    expect(calls.map((call) => call.path)).toEqual(['tournament-list']);
    expect([...state.notSynchronised().keys()]).toEqual(['a']);

    await expect(sync.performSync()).rejects.toThrow('No answer');
    expect(calls.map((call) => call.path)).toEqual(['tournament-list', 'tournament-list', 'tournament/b']);
  });

  it("sends a long chain's missing transactions in parts within the limit, in their numbers' order", async () => {
    const { db, sync, calls } = localMachine({}, { bytes: 1_000_000, transactions: 4 });
    const local = await chain(db, 't', 10);
    sync['deps'].backend.tournament = async () => ({ newTransactions: [], missingTransactions: local.map((t) => t.internalId).reverse() });
    await sync.syncTournament('t');
    const parts = calls.filter((call) => call.path === 'tournament/t/missing').map((call) => (call.body as { transactions: StoredTransaction[] }).transactions);
    expect(parts.map((part) => part.map((t) => t.number))).toEqual([[0, 1, 2, 3], [4, 5, 6, 7], [8, 9]]);
  });

  it.each([
    ['each alone over the byte limit', 1, [[0], [1], [2]]],
    ['two within the byte limit', 2.5, [[0, 1], [2]]],
  ])('cuts by size: %s', async (_case, perLimit, numbers) => {
    const { db } = localMachine({});
    const local = await chain(db, 't', 3);
    const size = Math.max(...local.map((t) => JSON.stringify(t).length));
    expect(inParts(local, { bytes: Math.floor(size * perLimit), transactions: 100 }).map((part) => part.map((t) => t.number))).toEqual(numbers);
  });
});

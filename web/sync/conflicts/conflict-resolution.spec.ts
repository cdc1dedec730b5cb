import '@angular/compiler';
import 'fake-indexeddb/auto';

import { createTransactionRecord, type StoredTransaction } from '../../store/transactions/transaction';
import { SyncState } from '../full-sync/sync-state';
import { eventLogOfItsOwn } from '../testing/sync-machine';
import { resolveBranch } from './conflict-resolution';

const ids = (list: StoredTransaction[]) => list.map((transaction) => transaction.internalId);

/** Transactions 0 to 5 in common; this machine went on with 6 and 7, the other machine with its own 6. */
async function forkedTournament() {
  const db = eventLogOfItsOwn({ userId: 'u', machineId: 'm' });
  const append = async (after: StoredTransaction | undefined) =>
    (await db.saveTournament('t', [createTransactionRecord('t', 1, [], 'ADD_COURTS', after?.number, after?.internalId)]))[0]!;
  const common: StoredTransaction[] = [];
  for (let i = 0; i < 6; i++) common.push(await append(common.at(-1)));
  const a6 = await append(common[5]);
  const a7 = await append(a6);
  const b6 = (await db.saveTournament('t', [createTransactionRecord('t', 1, [], 'ADD_COURTS', 5, common[5]!.internalId)]))[0]!;
  const state = new SyncState();
  const synced: string[] = [];
  state.triggerFullTournamentSync$.subscribe((id) => synced.push(id));
  return { db, state, synced, common, a6, a7, b6 };
}

describe('resolving a conflict', () => {
  it("keeps B's path, soft-deletes A's continuation, synchronises, and hands back the kept ones in chain order", async () => {
    const { db, state, synced, common, a6, a7, b6 } = await forkedTournament();
    const outcome = await resolveBranch({ db, state }, { tournamentId: 't', selectedBranch: ids([...common, b6]) });
    expect(outcome.kind).toBe('resolved');
    expect(ids((await db.getTransactions('t')).sort((a, b) => a.number - b.number))).toEqual(ids([...common, b6]));
    expect(ids(await db.getTransactions('t', { includeDeleted: true })).slice(-2)).toEqual(ids([a6, a7]));
    expect(synced).toEqual(['t']);
  });

  it('brings back a path that was discarded before, in number order although the database lists it after the live ones', async () => {
    const { db, state, common, a6, a7, b6 } = await forkedTournament();
    await db.resolveConflicts('t', [...common, b6], [a6, a7]);
    // The other machine had gone on from its 7, which this machine had discarded.
    const [a8] = await db.saveTournament('t', [createTransactionRecord('t', 1, [], 'ADD_COURTS', a7.number, a7.internalId)]);
    const outcome = await resolveBranch({ db, state }, { tournamentId: 't', selectedBranch: ids([...common, a6, a7, a8!]) });
    if (outcome.kind !== 'resolved') throw new Error(outcome.kind);
    expect(outcome.result.transactions.map((transaction) => transaction.number)).toEqual([0, 1, 2, 3, 4, 5, 6, 7, 8]);
    expect(ids(outcome.result.transactions)).toEqual(ids([...common, a6, a7, a8!]));
  });

  it('a selection matching nothing changes nothing; a transaction that arrived after the choice is soft-deleted with the other path', async () => {
    const { db, state, synced, common, a6, a7, b6 } = await forkedTournament();
    const before = await db.getTransactions('t', { includeDeleted: true });
    expect((await resolveBranch({ db, state }, { tournamentId: 't', selectedBranch: ['nothing'] })).kind).toBe('nothingToKeep');
    expect(await db.getTransactions('t', { includeDeleted: true })).toEqual(before);
    expect(synced).toEqual([]);
    // A continuation of A's tip arrives while the dialog is open; the user keeps B's path.
    const [a8] = await db.saveTournament('t', [createTransactionRecord('t', 1, [], 'ADD_COURTS', a7.number, a7.internalId)]);
    const outcome = await resolveBranch({ db, state }, { tournamentId: 't', selectedBranch: ids([...common, b6]) });
    expect(outcome.kind).toBe('resolved');
    const deleted = (await db.getTransactions('t', { includeDeleted: true })).filter((transaction) => transaction.sync.deleted === 1);
    expect(ids(deleted).sort()).toEqual(ids([a6, a7, a8!]).sort());
    expect(synced).toEqual(['t']);
  });
});

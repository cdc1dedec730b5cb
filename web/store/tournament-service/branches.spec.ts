import 'fake-indexeddb/auto';

import { UPDATE_TOURNAMENT } from '../changes/changes';
import type { TournamentId } from '../records/entities';
import { createTransactionRecord, type StoredTransaction } from '../transactions/transaction';
import { openWithAutosave, setup } from './tournament-service-test-env';

type Env = ReturnType<typeof setup>;

/** What fast sync stores of another machine's transaction that continues the stored head. */
async function storeFromOtherMachine(env: Env, tid: TournamentId): Promise<StoredTransaction> {
  const head = (await env.db.getLatestTransaction(tid))!;
  const change = UPDATE_TOURNAMENT.create(tid, { name: 'From the other machine' });
  const remote = { ...createTransactionRecord(tid, 9, [change], 'UPDATE_TOURNAMENT', head.number, head.internalId), _rev: '1-s' };
  const stored = { ...remote, sync: { ...head.sync, machineId: 'other' } };
  await env.db.saveAllTransactionsFromSync([stored]);
  return stored;
}

describe('a transaction of another machine stored with the same number as a local one', () => {
  beforeEach(() => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  });
  afterEach(() => vi.restoreAllMocks());

  it.each([
    [
      'while the local change is still collecting',
      async (env: Env, tid: TournamentId) => {
        await env.service.persistence.writer.updateTournament(tid, { name: 'Local change' });
        return storeFromOtherMachine(env, tid);
      },
    ],
    [
      'while the local save is being written',
      async (env: Env, tid: TournamentId) => {
        const save = env.db.saveTournament.bind(env.db);
        let remote: Promise<StoredTransaction> | undefined;
        vi.spyOn(env.db, 'saveTournament').mockImplementationOnce(async (...args) => {
          remote = storeFromOtherMachine(env, tid);
          await remote;
          return save(...args);
        });
        await env.service.manager.rename('Local change');
        await vi.waitFor(() => expect(remote).toBeDefined());
        return remote!;
      },
    ],
  ])('%s: both are kept, the local one as a branch, and reopening offers the conflict dialog', async (_case, race) => {
    const { env, tid } = await openWithAutosave('branch', 3);
    const remote = await race(env, tid);

    // The open tournament is reopened through its route.
    await vi.waitFor(() => expect(env.paths).toEqual([`/${tid}`]), { timeout: 2000 });
    const stored = await env.db.getTransactions(tid);
    expect(stored.map((t) => t.number)).toEqual([0, 1, 2, 3, 3]);
    const local = stored.find((t) => t.number === 3 && t._id !== remote._id)!;
    expect(JSON.stringify(local.changes)).toContain('Local change');
    // The server would refuse the branch; it goes once the organiser has chosen.
    expect(env.emitted).toEqual([]);

    const offered: string[] = [];
    env.dialogs.conflict = async () => {
      offered.push(...(await env.db.getTransactions(tid)).map((t) => t.internalId));
      return { action: 'resolved', transactions: stored.filter((t) => t._id !== remote._id) };
    };
    await env.service.loadTournament(tid);
    expect(offered).toEqual(expect.arrayContaining([remote.internalId, local.internalId]));
    expect(env.service.reader.tournamentById(tid).name).toBe('Local change');
  });
});

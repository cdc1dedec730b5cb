import '@angular/compiler';
import 'fake-indexeddb/auto';

import { freePorts, newDataDir, signedInUser, startServiceProcess, type ServiceProcess } from '../../../services/testing/service-process';
import { validateTransactionChain } from '../../store/transactions/transaction-chain';
import { resolveBranch } from '../conflicts/conflict-resolution';
import { fetchPost, simulatedMachine, SPORT, eventually, type SimulatedMachine } from '../testing/sync-machine';
import { syncBackend, syncBaseUrl } from '../full-sync/sync-backend';

const ids = (transactions: { internalId: string }[]) => transactions.map((transaction) => transaction.internalId);

describe('two machines of one user against the local services', () => {
  let services: ServiceProcess;
  let alice: Awaited<ReturnType<typeof signedInUser>>;
  const machines: SimulatedMachine[] = [];
  const machine = async (name: string) => {
    const created = simulatedMachine({ name, backendUrl: services.backendUrl, userId: alice.sub, token: alice.accessToken });
    machines.push(created);
    await eventually(() => created.online$.value, `${name} online`);
    return created;
  };
  const serverChain = (tournamentId: string) =>
    syncBackend(fetchPost(syncBaseUrl(services.backendUrl, SPORT), () => alice.accessToken))
      .tournament(tournamentId, [])
      .then((answer) => answer.newTransactions);

  beforeAll(async () => {
    // Fixed ports: the restart below keeps the addresses, and with them the tokens, valid.
    services = await startServiceProcess(newDataDir(), await freePorts());
    alice = await signedInUser(services, 'alice');
  });
  afterAll(async () => {
    machines.forEach((each) => each.close());
    await services.stop();
  });

  it("replays A's results on B within a second", async () => {
    const [a, b] = [await machine('A'), await machine('B')];
    await a.enter('t-live', 3);
    await eventually(async () => (await b.chain('t-live')).length === 3, 'B fetched the new tournament');
    const [saved] = await a.enter('t-live');
    const latency = await eventually(async () => (await b.chain('t-live')).length === 4, 'B stored the result', 1000);
    expect(ids(await b.chain('t-live'))).toEqual(ids(await a.chain('t-live')));
    expect((await b.chain('t-live'))[3]).toMatchObject({ internalId: saved!.internalId, _rev: saved!._rev });
    expect(latency).toBeLessThan(1000);
  });

  it('branches when both change a tournament offline; choosing A\'s branch leaves both machines on it', async () => {
    const [a, b] = [await machine('A2'), await machine('B2')];
    await a.enter('t-fork', 3);
    await eventually(async () => (await b.chain('t-fork')).length === 3, 'B has the tournament');
    a.goOffline();
    b.goOffline();
    await a.enter('t-fork', 2);
    const [bOwn] = await b.enter('t-fork', 1);
    a.goOnline();
    await eventually(async () => (await serverChain('t-fork')).length === 5, 'A sent its branch');
    b.goOnline();
    // B's full synchronisation stores A's branch, finds the fork and sends nothing.
    await eventually(async () => (await b.all('t-fork')).length === 6 && !b.state.isSyncing(), 'B fetched A\'s branch');
    expect(validateTransactionChain(await b.chain('t-fork'), { fullChain: true }).isValid).toBe(false);
    expect(ids(await serverChain('t-fork'))).not.toContain(bOwn!.internalId);

    const outcome = await resolveBranch({ db: b.db, state: b.state }, { tournamentId: 't-fork', selectedBranch: ids(await a.chain('t-fork')) });
    expect(outcome.kind).toBe('resolved');
    if (outcome.kind === 'resolved') expect(outcome.result.transactions.map((transaction) => transaction.number)).toEqual([0, 1, 2, 3, 4]);

    const aChain = ids(await a.chain('t-fork'));
    await eventually(async () => (await serverChain('t-fork')).length === 6, 'the resolution reached the server');
    await eventually(async () => (await a.all('t-fork')).length === 6, 'A has the discarded branch too');
    for (const each of [a, b]) expect(ids(await each.chain('t-fork'))).toEqual(aChain);
    const discarded = (await serverChain('t-fork')).find((transaction) => transaction.internalId === bOwn!.internalId);
    expect(discarded?.sync.deleted).toBe(1);
  });

  it('a tournament made offline and changed while the reconnection synchronises reaches the server without a conflict', async () => {
    const a = await machine('A4');
    const reloads: string[] = [];
    a.state.tournamentReload$.subscribe((id) => reloads.push(id));
    a.goOffline();
    // Enough tournaments for the reconnection's full synchronisation to take a while.
    for (let t = 0; t < 10; t++) await a.enter(`t-offline-${t}`, 5);
    a.goOnline();
    await eventually(() => a.online$.value, 'A online again');
    await a.enter('t-offline-9');
    await eventually(async () => (await serverChain('t-offline-9')).length === 6 && !a.state.isSyncing(), 'the server has the chain');
    expect(ids(await serverChain('t-offline-9'))).toEqual(ids(await a.chain('t-offline-9')));
    expect(reloads).toEqual([]);
  });

  it('sends a tournament larger than the backend takes in one request in parts, and the tournaments after it too', async () => {
    const a = await machine('A5');
    a.goOffline();
    // About 20 MB, over the backend's body limit of 16 MB.
    await a.enter('t-long-league', 400, { send: false, paddingChars: 50_000 });
    await a.enter('t-long-next', 2, { send: false });
    a.goOnline();
    await eventually(async () => (await serverChain('t-long-next')).length === 2 && !a.state.isSyncing(), 'the server has the next tournament', 60_000);
    expect(ids(await serverChain('t-long-league'))).toEqual(ids(await a.chain('t-long-league')));
    expect(a.state.notSynchronised().size).toBe(0);
  }, 120_000);

  it('loses and duplicates nothing when the services restart in the middle of a full synchronisation', async () => {
    const a = await machine('A3');
    for (let t = 0; t < 30; t++) await a.enter(`t-many-${t}`, 20, { send: false });
    await a.fullSync.performSync();
    const c = await machine('C3');
    await eventually(() => c.state.fullSyncProgress() >= 3, 'C is synchronising', 20_000);
    await services.stop();
    services = await startServiceProcess(services.dataDir, services.ports);
    await eventually(async () => {
      for (let t = 0; t < 30; t++) if ((await c.chain(`t-many-${t}`)).length !== 20) return false;
      return !c.state.isSyncing();
    }, 'C has every tournament', 30_000);
    for (let t = 0; t < 30; t++) {
      const id = `t-many-${t}`;
      const server = await serverChain(id);
      expect(new Set(ids(server)).size).toBe(20);
      expect(ids(await c.chain(id))).toEqual(ids(await a.chain(id)));
    }
  }, 90_000);
});

import '@angular/compiler';
import 'fake-indexeddb/auto';

import { io } from 'socket.io-client';

import { newDataDir, signedInUser, startServiceProcess, type ServiceProcess } from '../../../services/testing/service-process';
import { storedTransaction } from '../../../services/testing/transactions';
import type { StoredTransaction } from '../../store/transactions/transaction';
import { validateTransactionChain } from '../../store/transactions/transaction-chain';
import { syncBackend, syncBaseUrl } from '../full-sync/sync-backend';
import { eventually, FaultyChannel, fetchPost, seededRandom, simulatedMachine, SPORT, type SimulatedMachine } from '../testing/sync-machine';
import { SOCKET_NOT_CONNECTED } from './socket-io.service';
import { TRANSACTION_EVENT } from './sync.service';

const ids = (transactions: { internalId: string }[]) => transactions.map((transaction) => transaction.internalId);
const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

describe('synchronisation over an unreliable network', () => {
  let services: ServiceProcess;
  let alice: Awaited<ReturnType<typeof signedInUser>>;
  let bob: Awaited<ReturnType<typeof signedInUser>>;
  const machines: SimulatedMachine[] = [];
  const serverChain = (tournamentId: string) =>
    syncBackend(fetchPost(syncBaseUrl(services.backendUrl, SPORT), () => alice.accessToken))
      .tournament(tournamentId, [])
      .then((answer) => answer.newTransactions);

  beforeAll(async () => {
    services = await startServiceProcess(newDataDir());
    alice = await signedInUser(services, 'alice');
    bob = await signedInUser(services, 'bob');
  });
  afterAll(async () => {
    machines.forEach((each) => each.close());
    await services.stop();
  });

  it('sends nothing while offline: the batch reaches the server once, through the reconnection', async () => {
    const a = simulatedMachine({ name: 'offline', backendUrl: services.backendUrl, userId: alice.sub, token: alice.accessToken });
    machines.push(a);
    await eventually(() => a.online$.value, 'online');
    await a.enter('t-offline', 2);
    a.channel.dropConnection();
    await eventually(() => !a.online$.value, 'offline');
    const [saved] = await a.enter('t-offline', 1, { send: false });
    await expect(a.sync.emitNewTransactions('t-offline', [saved!])).rejects.toThrow(SOCKET_NOT_CONNECTED);
    await eventually(async () => (await serverChain('t-offline')).length === 3 && !a.state.isSyncing(), 'the full sync carried it', 15_000);
    await pause(500);
    expect(ids(await serverChain('t-offline'))).toEqual(ids(await a.chain('t-offline')));
  });

  it.each([1, 2, 3])('ends with one chain on both machines and the server (seed %i)', async (seed) => {
    const random = seededRandom(seed);
    const make = (name: string) => {
      const channel = new FaultyChannel(services.backendUrl, random);
      const machine = simulatedMachine({ name: `${name}-${seed}`, backendUrl: services.backendUrl, userId: alice.sub, token: alice.accessToken, channel });
      machines.push(machine);
      return { machine, channel };
    };
    const [a, b] = [make('A'), make('B')];
    await eventually(() => a.machine.online$.value && b.machine.online$.value, 'both online');
    const [ta, tb] = [`t-a-${seed}`, `t-b-${seed}`];
    for (let round = 0; round < 12; round++) {
      await Promise.all([a.machine.enter(ta, 1 + Math.floor(random() * 3)), b.machine.enter(tb, 1 + Math.floor(random() * 3))]);
      if (random() < 0.25) (random() < 0.5 ? a : b).channel.dropConnection();
      await pause(Math.floor(random() * 60));
    }
    a.channel.faults = b.channel.faults = false;
    await eventually(() => a.machine.online$.value && b.machine.online$.value, 'both back online', 30_000);
    for (const each of [a, b, a]) await each.machine.fullSync.performSync();
    await eventually(() => !a.machine.state.isSyncing() && !b.machine.state.isSyncing(), 'quiet');
    for (const tournamentId of [ta, tb]) {
      const server = await serverChain(tournamentId);
      expect(new Set(ids(server)).size).toBe(server.length);
      const chainA = await a.machine.chain(tournamentId);
      expect(validateTransactionChain([...chainA], { fullChain: true }).isValid).toBe(true);
      expect(ids(await b.machine.chain(tournamentId))).toEqual(ids(chainA));
      expect(ids(server).sort()).toEqual(ids(chainA).sort());
      expect(await a.machine.all(tournamentId)).toHaveLength(chainA.length);
    }
  }, 90_000);

  it("refuses another user's tournament on the channel and on the sync calls, and a foreign override", async () => {
    const asBob = syncBackend(fetchPost(syncBaseUrl(services.backendUrl, SPORT), () => bob.accessToken));
    await expect(asBob.tournament('t-offline', [])).rejects.toMatchObject({ status: 403 });
    await expect(asBob.missing('t-offline', { machineId: 'm-b', transactions: [storedTransaction('t-offline', 3, 'b3', 'x') as unknown as StoredTransaction] })).rejects.toMatchObject({ status: 403 });
    const socket = io(`${services.backendUrl}/sync`, { auth: { token: bob.accessToken }, transports: ['websocket'], reconnection: false });
    await new Promise<void>((resolve) => socket.once('connect', () => resolve()));
    const ack = await socket.emitWithAck(TRANSACTION_EVENT, { machineId: 'm-b', sport: SPORT, tournamentId: 't-offline', transactions: [storedTransaction('t-offline', 3, 'b3', 'x')] });
    expect(ack).toMatchObject({ error: { message: 'PEL-WRONG-USER' } });
    socket.close();
    // Bob is no administrator: acting as Alice is refused outright.
    const override = io(`${services.backendUrl}/sync`, { auth: { token: bob.accessToken, userIdOverride: alice.sub }, transports: ['websocket'], reconnection: false });
    await expect(new Promise<void>((resolve, reject) => (override.once('connect', () => resolve()), override.once('connect_error', reject)))).rejects.toThrow('Access denied');
    const response = await fetch(`${syncBaseUrl(services.backendUrl, SPORT)}tournament-list`, {
      method: 'POST',
      headers: { Authorization: bob.accessToken, 'x-pel-user-id-override': alice.sub, 'Content-Type': 'application/json' },
      body: '[]',
    });
    expect(response.status).toBe(403);
    expect(await response.json()).toEqual({ message: 'Access denied' });
    expect((await serverChain('t-offline')).map((transaction) => transaction.internalId)).not.toContain('b3');
  });
});

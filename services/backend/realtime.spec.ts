import { io, type Socket } from 'socket.io-client';
import { newDataDir, signedInUser, startServiceProcess, type ServiceProcess } from '../testing/service-process.js';
import { storedTransaction } from '../testing/transactions.js';

const EVENT = 'tournament-transaction-update';

function connect(services: ServiceProcess, token: string): Promise<Socket> {
  const socket = io(`${services.backendUrl}/sync`, { auth: { token }, transports: ['websocket'], reconnection: false });
  return new Promise((resolve, reject) => {
    socket.once('connect', () => resolve(socket));
    socket.once('connect_error', (error) => reject(error));
  });
}

/** Every transaction message a socket receives. */
function inbox(socket: Socket): unknown[] {
  const received: unknown[] = [];
  socket.on(EVENT, (message) => received.push(message));
  return received;
}

const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

describe('real-time channel', () => {
  let services: ServiceProcess;
  let alice: Awaited<ReturnType<typeof signedInUser>>;
  let bob: Awaited<ReturnType<typeof signedInUser>>;
  const sockets: Socket[] = [];
  const open = async (token: string) => {
    const socket = await connect(services, token);
    sockets.push(socket);
    return socket;
  };

  beforeAll(async () => {
    services = await startServiceProcess(newDataDir());
    alice = await signedInUser(services, 'alice');
    bob = await signedInUser(services, 'bob');
  });
  afterAll(async () => {
    for (const socket of sockets) socket.close();
    await services.stop();
  });

  it('refuses a handshake without a valid token', async () => {
    await expect(connect(services, 'not-a-token')).rejects.toThrow('Access denied');
  });

  it("hands a user's transactions to that user's other connections only, with an acknowledgement", async () => {
    const [first, second, other] = [await open(alice.accessToken), await open(alice.accessToken), await open(bob.accessToken)];
    const [firstInbox, secondInbox, otherInbox] = [inbox(first), inbox(second), inbox(other)];
    const transactions = [storedTransaction('t-live', 0, 'a0', null), storedTransaction('t-live', 1, 'a1', 'a0')];
    const ack = await first.emitWithAck(EVENT, { machineId: 'm-a', sport: 'petanque', tournamentId: 't-live', transactions });
    expect(ack).toEqual({ ok: true, stored: 2 });
    await pause(300);
    expect(secondInbox).toEqual([{ machineId: 'm-a', tournamentId: 't-live', transactions }]);
    expect(firstInbox).toEqual([]);
    expect(otherInbox).toEqual([]);
  });

  it("answers another user's tournament, a broken chain, a foreign id and a malformed message with exception reports", async () => {
    const asBob = await open(bob.accessToken);
    const asAlice = await open(alice.accessToken);
    const foreign = await asBob.emitWithAck(EVENT, { machineId: 'm-b', sport: 'petanque', tournamentId: 't-live', transactions: [storedTransaction('t-live', 2, 'b2', 'a1')] });
    expect(foreign).toMatchObject({ error: { message: 'PEL-WRONG-USER' } });
    const gap = await asAlice.emitWithAck(EVENT, { machineId: 'm-a', sport: 'petanque', tournamentId: 't-live', transactions: [storedTransaction('t-live', 5, 'a5', 'a4')] });
    expect(gap).toMatchObject({ error: { message: 'PEL-CONFLICT' } });
    const named = { ...storedTransaction('t-live', 2, 'a2', 'a1'), _id: storedTransaction('t-other', 2, 'a2', 'a1')._id };
    const misnamed = await asAlice.emitWithAck(EVENT, { machineId: 'm-a', sport: 'petanque', tournamentId: 't-live', transactions: [named] });
    expect(misnamed).toMatchObject({ error: { message: 'PEL-FOREIGN-TRANSACTION' } });
    const exceptions: unknown[] = [];
    asAlice.on('exception', (report) => exceptions.push(report));
    const malformed = await asAlice.emitWithAck(EVENT, { tournamentId: 5 });
    expect(malformed).toMatchObject({ message: 'Invalid message', error: { message: expect.any(String) } });
    await pause(100);
    expect(exceptions).toHaveLength(1);
  });

  it('pushes transactions stored through the full synchronisation to the connections of their user', async () => {
    const listener = await open(alice.accessToken);
    const received = inbox(listener);
    const response = await fetch(`${services.backendUrl}/petanque/tournaments/sync/tournament/t-live/missing`, {
      method: 'POST',
      headers: { Authorization: alice.accessToken, 'Content-Type': 'application/json' },
      body: JSON.stringify({ machineId: 'm-c', transactions: [storedTransaction('t-live', 2, 'a2', 'a1')] }),
    });
    expect(response.status).toBe(200);
    await pause(300);
    expect(received).toEqual([expect.objectContaining({ machineId: 'm-c', tournamentId: 't-live' })]);
  });

  it('ends the connection, and so takes no further message, once the sign-in behind it was signed out everywhere', async () => {
    const carol = await signedInUser(services, 'carol');
    const socket = await open(carol.accessToken);
    const denied: unknown[] = [];
    socket.on('access-denied', (payload) => denied.push(payload));
    await new Promise((resolve, reject) => carol.user.globalSignOut({ onSuccess: resolve, onFailure: reject }));
    await vi.waitFor(() => expect(denied).toEqual([{ message: 'Access denied' }]));
    await vi.waitFor(() => expect(socket.connected).toBe(false));
    await expect(
      socket.timeout(1000).emitWithAck(EVENT, { machineId: 'm-c', sport: 'petanque', tournamentId: 't-carol', transactions: [storedTransaction('t-carol', 0, 'c0', null)] }),
    ).rejects.toThrow();
  });

  it('stores each transaction once: a repeated or late copy never replaces the newer revision', async () => {
    const socket = await open(alice.accessToken);
    const first = storedTransaction('t-twice', 0, 'w0', null);
    const message = (transactions: unknown[]) => ({ machineId: 'm-a', sport: 'petanque', tournamentId: 't-twice', transactions });
    expect(await socket.emitWithAck(EVENT, message([first]))).toEqual({ ok: true, stored: 1 });
    expect(await socket.emitWithAck(EVENT, message([first, first]))).toEqual({ ok: true, stored: 0 });
    const deleted = { ...first, _rev: '2-later', sync: { ...first.sync, deleted: 1 } };
    expect(await socket.emitWithAck(EVENT, message([deleted]))).toEqual({ ok: true, stored: 1 });
    // The first copy again, late: the deletion stays.
    expect(await socket.emitWithAck(EVENT, message([first]))).toEqual({ ok: true, stored: 0 });
    const response = await fetch(`${services.backendUrl}/petanque/tournaments/sync/tournament/t-twice`, {
      method: 'POST',
      headers: { Authorization: alice.accessToken, 'Content-Type': 'application/json' },
      body: JSON.stringify([]),
    });
    const answer = (await response.json()) as { newTransactions: { _rev: string }[] };
    expect(answer.newTransactions.map((transaction) => transaction._rev)).toEqual(['2-later']);
  });

  it('applies the pushes of one connection in the order sent: a burst of 1,000 chained saves is stored', async () => {
    const socket = await open(alice.accessToken);
    const count = 1_000;
    const acks: Promise<unknown>[] = [];
    for (let number = 0; number < count; number++) {
      const transaction = storedTransaction('t-burst', number, `b${number}`, number === 0 ? null : `b${number - 1}`);
      acks.push(socket.emitWithAck(EVENT, { machineId: 'm-a', sport: 'petanque', tournamentId: 't-burst', transactions: [transaction] }));
    }
    const answers = await Promise.all(acks);
    expect(answers.filter((answer) => JSON.stringify(answer) !== JSON.stringify({ ok: true, stored: 1 }))).toEqual([]);
    const response = await fetch(`${services.backendUrl}/petanque/tournaments/sync/tournament-list`, {
      method: 'POST',
      headers: { Authorization: alice.accessToken, 'Content-Type': 'application/json' },
      body: JSON.stringify([`t-burst:${String(count - 1).padStart(10, '0')}:b${count - 1}:${count}`]),
    });
    // The stored state is the client's: the whole chain is there.
    expect(await response.json()).not.toContain('t-burst');
  }, 120_000);

  it('refuses a push of a long array of wrong values at once, naming a few of them, while others are answered', async () => {
    const socket = await open(alice.accessToken);
    const numbers = (count: number) => ({ machineId: 'm-a', sport: 'petanque', tournamentId: 't-numbers', transactions: new Array(count).fill(1) });
    const post = (token: string, path: string, body: unknown) =>
      fetch(`${services.backendUrl}/petanque/tournaments/sync/${path}`, {
        method: 'POST',
        headers: { Authorization: token, 'Content-Type': 'application/json' },
        body: JSON.stringify(body),
      });
    const [tooMany, wrong, missing, list] = await Promise.all([
      socket.emitWithAck(EVENT, numbers(200_000)),
      socket.emitWithAck(EVENT, numbers(90_000)),
      post(alice.accessToken, 'tournament/t-numbers/missing', numbers(200_000)),
      post(bob.accessToken, 'tournament-list', []),
    ]);
    expect(list.status).toBe(200);
    for (const report of [tooMany, wrong] as { message: string; error: { message: string } }[]) {
      expect(report.message).toBe('Invalid message');
      expect(report.error.message.split('; ').length).toBeLessThanOrEqual(10);
    }
    expect((wrong as { error: { message: string } }).error.message).toMatch(/^transactions\.0: /);
    expect(missing.status).toBe(400);
    expect(((await missing.json()) as { message: string }).message.split('; ').length).toBeLessThanOrEqual(10);
    const refs = await post(alice.accessToken, 'tournament/t-numbers', new Array(90_000).fill(1));
    expect(((await refs.json()) as { message: string }).message.split('; ')).toHaveLength(10);
  }, 60_000);
});

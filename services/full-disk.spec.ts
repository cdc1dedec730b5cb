import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { io } from 'socket.io-client';
import { freePorts, signedInUser, startServiceProcess, type ServiceProcess } from './testing/service-process.js';
import { mountSmallDisk, type SmallDisk } from './testing/small-disk.js';
import { storedTransaction, syncCalls } from './testing/transactions.js';

const hex = (text: string) => Buffer.from(text, 'utf8').toString('hex');
const T = 'pel:full-disk';
/** A transaction of about 20 KB, more than the space left in the last page of a log. */
const large = (number: number) => ({
  ...storedTransaction(T, number, `i${number}`, number === 0 ? null : `i${number - 1}`),
  changes: [{ change: 'ADD_COURTS', courts: Array.from({ length: 200 }, (_, index) => ({ _id: `court-${number}-${index}`, name: 'x'.repeat(90) })) }],
});

/** The processor time a process spends in the next `ms` milliseconds. */
async function cpuSecondsOver(ms: number, pid: number): Promise<number> {
  // Fields 14 and 15 of /proc/<pid>/stat, after the command in brackets: user and system time in ticks of 1/100 s.
  const ticks = () => readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ').slice(11, 13).reduce((sum, field) => sum + Number(field), 0);
  const before = ticks();
  await new Promise((resolve) => setTimeout(resolve, ms));
  return (ticks() - before) / 100;
}

describe('a full disk', () => {
  let disk: SmallDisk;
  let services: ServiceProcess;
  let token: string;
  let sub: string;
  let dataDir: string;
  let ports: ServiceProcess['ports'];

  const sync = syncCalls(() => services.backendUrl, () => token);
  const push = (from: number, to: number) =>
    sync(`tournament/${encodeURIComponent(T)}/missing`, { machineId: 'm1', transactions: Array.from({ length: to - from }, (_, index) => large(from + index)) });
  const storedNumbers = async () => {
    const { body } = await sync(`tournament/${encodeURIComponent(T)}`, []);
    return (body['newTransactions'] as { number: number }[]).map((transaction) => transaction.number).sort((a, b) => a - b);
  };
  // Started again with their output in a pipe: a full disk would not take the line that tells they are ready.
  const restart = async () => {
    await services.stop();
    services = await startServiceProcess(dataDir, ports);
  };
  const logPath = () => join(dataDir, 'tournaments', hex('petanque'), `${hex(T)}.log`);
  const logBytes = () => readFileSync(logPath());

  beforeAll(async () => {
    disk = mountSmallDisk('48m');
    dataDir = join(disk.dir, 'data');
    ports = await freePorts();
    // As the start script runs them: the log on the same disk as the data.
    services = await startServiceProcess(dataDir, ports, { logFile: join(disk.dir, 'services.log') });
    ({ accessToken: token, sub } = await signedInUser(services, 'alice'));
  });
  afterAll(async () => {
    await services?.stop();
    disk?.unmount();
  }, 30_000);

  it('acknowledges only whole pushes, answers meanwhile, takes pushes again when space returns and keeps every acknowledged one', async () => {
    expect((await push(0, 2)).status).toBe(200);
    const before = logBytes();
    expect(disk.fill()).toBeGreaterThan(0);

    // The push is cut short on the disk: it is refused, and the log is as it was.
    expect(await push(2, 4)).toEqual({ status: 503, body: { message: 'Not stored: the disk is full' } });
    expect(logBytes().equals(before)).toBe(true);
    // A new tournament's first push leaves no unfinished copy that would hold on to space.
    const first = storedTransaction('pel:new', 0, 'n0', null);
    expect((await sync(`tournament/pel%3Anew/missing`, { machineId: 'm1', transactions: [{ ...first, changes: large(0).changes }] })).status).toBe(503);
    expect(readdirSync(dirname(logPath())).sort()).toEqual([`${hex(T)}.log`, `${hex(T)}.owner`]);
    const socket = io(`${services.backendUrl}/sync`, { auth: { token }, transports: ['websocket'], reconnection: false });
    const ack = (await socket.emitWithAck('tournament-transaction-update', { machineId: 'm2', sport: 'petanque', tournamentId: T, transactions: [large(2)] })) as Record<string, unknown>;
    socket.close();
    expect(ack).toHaveProperty('error');
    expect(ack).not.toHaveProperty('ok');
    expect(logBytes().equals(before)).toBe(true);
    expect(await storedNumbers()).toEqual([0, 1]);
    expect((await sync('tournament-list', [])).body).toEqual([T]);
    // The refusals' reports do not fit into the log either; that costs the services no work.
    for (let attempt = 0; attempt < 10; attempt++) expect((await push(2, 3)).status).toBe(503);
    expect(await cpuSecondsOver(2_000, Number(readFileSync(join(dataDir, 'services.lock'), 'utf8')))).toBeLessThan(1);

    // Started again while the disk is still full: every acknowledged push is served.
    await restart();
    expect(await storedNumbers()).toEqual([0, 1]);

    disk.free();
    expect((await push(2, 4)).status).toBe(200);
    await restart();
    expect(await storedNumbers()).toEqual([0, 1, 2, 3]);
  }, 120_000);

  it("refuses the user's documents while full, serves the stored ones, and keeps every acknowledged one over a restart", async () => {
    const database = `userdb-${hex(sub)}`;
    // Each request has a limit of its own, so that one left unanswered is named by its method and path.
    const documents = async (path: string, init: RequestInit = {}) => {
      try {
        return await fetch(`${services.documentUrl}/${path}`, {
          ...init,
          headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
          signal: AbortSignal.timeout(30_000),
        });
      } catch (error) {
        throw new Error(`${init.method ?? 'GET'} ${path} got no answer: ${String(error)}\nservices' output: ${services.output().slice(-3000)}`);
      }
    };
    const put = async (id: string) => (await documents(`${database}/${id}`, { method: 'PUT', body: JSON.stringify({ text: 'y'.repeat(30_000) }) })).status;
    expect((await documents(database, { method: 'PUT' })).status).toBe(201);
    const acknowledged: string[] = [];
    for (const id of ['a', 'b']) if ((await put(id)) === 201) acknowledged.push(id);
    disk.fill();

    const whileFull = await documents(`${database}/c`, { method: 'PUT', body: JSON.stringify({ text: 'y'.repeat(30_000) }) });
    expect(whileFull.status).toBe(503);
    expect(await whileFull.json()).toEqual({ error: 'unavailable', reason: 'Not stored: the disk is full' });
    expect(await put('d')).toBe(503);
    expect((await documents(`${database}/a`)).status).toBe(200);

    disk.free();
    // Writes are taken again once the database is opened anew on the room that came back.
    for (const id of ['e', 'f', 'g', 'h']) if ((await put(id)) === 201) acknowledged.push(id);
    expect(acknowledged.length).toBeGreaterThanOrEqual(5);
    await restart();
    const all = (await (await documents(`${database}/_all_docs`)).json()) as { rows: { id: string }[] };
    expect(all.rows.map((row) => row.id)).toEqual(acknowledged);
  }, 120_000);
});

import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { createAccount, newDataDir, signedInUser, startServiceProcess, type ServiceProcess } from './testing/service-process.js';

/** How long a line of the trace may take to be written after the answer it precedes has arrived. */
const TRACE_LIMIT_MS = 60_000;

/**
 * Every answer that acknowledges a write must follow the syncs that make the write last a power cut. The
 * services run under strace, which records, in the order they happen, the syncs, renames and the writes of
 * each answer, with the file or connection of every descriptor.
 */
describe('what the services acknowledge is on disk', () => {
  let services: ServiceProcess;
  const dataDir = newDataDir();
  const tracePath = join(dataDir, '..', `${dataDir.split('/').at(-1)}.trace`);
  const trace = () => (existsSync(tracePath) ? completedCalls(readFileSync(tracePath, 'utf8').split('\n')) : []);

  /** The trace up to the first answer of `port` with that status from the line `from` on, once strace has written it. */
  async function traceUntilAnswer(port: number, status: number, from: number): Promise<string[]> {
    const answer = new RegExp(`^\\d+\\s+(write|writev)\\(\\d+<TCP:\\[127\\.0\\.0\\.1:${port}->.*"HTTP/1\\.1 ${status}`);
    const deadline = Date.now() + TRACE_LIMIT_MS;
    for (;;) {
      const lines = trace();
      const index = lines.findIndex((line, position) => position >= from && answer.test(line));
      if (index >= 0) return lines.slice(from, index + 1);
      if (Date.now() > deadline) throw new Error(`no answer ${status} of port ${port} in the trace`);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }

  beforeAll(async () => {
    createAccount(dataDir, { username: 'admin', email: 'admin@example.test', groups: ['admin'] });
    const strace = ['strace', '-f', '--seccomp-bpf', '-qq', '-yy', '-s', '24', '-e', 'signal=none'];
    const calls = ['-e', 'trace=fsync,fdatasync,rename,renameat,renameat2,write,writev', '-o', tracePath];
    services = await startServiceProcess(dataDir, undefined, { wrapper: [...strace, ...calls] });
  });
  afterAll(() => services.stop(), 30_000);

  it('syncs a user document to the database log before it answers 201', async () => {
    const user = await signedInUser(services, 'alice');
    const database = `${services.documentUrl}/userdb-${Buffer.from(user.sub, 'utf8').toString('hex')}`;
    const headers = { Authorization: `Bearer ${user.accessToken}`, 'Content-Type': 'application/json' };
    expect((await fetch(database, { method: 'PUT', headers })).status).toBe(201);
    await traceUntilAnswer(services.ports.document, 201, 0);
    const from = trace().length;

    const write = await fetch(`${database}/player-AB12`, { method: 'PUT', headers, body: JSON.stringify({ firstName: 'Ada' }) });
    expect(write.status).toBe(201);
    const lines = await traceUntilAnswer(services.ports.document, 201, from);
    const databaseLog = new RegExp(`^\\d+\\s+(fdatasync|fsync)\\(\\d+<${join(dataDir, 'documents')}/userdb-[0-9a-f]+/\\d+\\.log>\\)\\s+= 0`);
    expect(lines.filter((line) => databaseLog.test(line)).length, lines.join('\n')).toBeGreaterThan(0);
  }, 120_000);

  it('syncs the data folder after an account file is renamed into place, before the answer', async () => {
    const from = trace().length;
    // A sign-up writes the new account to accounts.json.
    await signedInUser(services, 'bob');
    const lines = trace().slice(from);
    const renamed = lines.findIndex((line) => line.includes(`, "${join(dataDir, 'accounts.json')}")`));
    expect(renamed, 'accounts.json was renamed into place').toBeGreaterThanOrEqual(0);
    const answered = (await traceUntilAnswer(services.ports.identity, 200, from + renamed)).length;
    const between = trace().slice(from + renamed, from + renamed + answered);
    expect(between.some((line) => new RegExp(`^\\d+\\s+fsync\\(\\d+<${dataDir}>\\)\\s+= 0`).test(line)), between.join('\n')).toBe(true);
  }, 120_000);
});

/**
 * The trace with every call on one line, standing where the call returned. strace pads the process id
 * to a column, and a call that another thread interrupts is split into "<unfinished ...>" and
 * "<... name resumed>" lines.
 */
function completedCalls(lines: string[]): string[] {
  const unfinished = new Map<string, string>();
  const calls: string[] = [];
  // What follows the last line break is empty, or a line still being written: it is taken once it is whole.
  for (const line of lines.slice(0, -1)) {
    const started = /^(\d+)\s+(.*) <unfinished \.\.\.>$/.exec(line);
    if (started) {
      unfinished.set(started[1]!, started[0].slice(0, -' <unfinished ...>'.length));
      continue;
    }
    const resumed = /^(\d+)\s+<\.\.\. \w+ resumed>(.*)$/.exec(line);
    if (resumed && unfinished.has(resumed[1]!)) {
      calls.push(unfinished.get(resumed[1]!)! + resumed[2]);
      unfinished.delete(resumed[1]!);
      continue;
    }
    calls.push(line);
  }
  return calls;
}

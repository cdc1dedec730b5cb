import { existsSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { longestClockAnswerDuring } from '../testing/held-requests.js';
import { newDataDir, signedInUser, startServiceProcess, type ServiceProcess } from '../testing/service-process.js';
import { storedTransaction, syncCalls } from '../testing/transactions.js';
import { ACCOUNT_DATA_LIMITS, WEBHOOK_LOG_LINES } from './account-data.js';

const hex = (text: string) => Buffer.from(text, 'utf8').toString('hex');

/** Far more than the clock needs on a loaded machine, far less than a request worked in one piece holds it. */
/** Clock answers while the list is worked: a list worked in one block lets through one or two, at its start. */
const ANSWERS_MEANWHILE = 10;

describe('one large request within the caps', () => {
  let services: ServiceProcess;
  let token: string;
  let alice: Awaited<ReturnType<typeof signedInUser>>;
  const sync = syncCalls(() => services.backendUrl, () => token);
  const call = async (method: string, path: string, user: { accessToken: string }, body?: unknown) => {
    const response = await fetch(`${services.backendUrl}/${path}`, {
      method,
      headers: { Authorization: user.accessToken, 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    return { status: response.status, body: (await response.json()) as unknown };
  };

  beforeAll(async () => {
    services = await startServiceProcess(newDataDir());
    alice = await signedInUser(services, 'alice');
    token = alice.accessToken;
  });
  afterAll(() => services.stop(), 30_000);

  it('a tournament list of 100,000 unknown ids is worked in slices: the clock is answered meanwhile', async () => {
    const ids = Array.from({ length: 100_000 }, (_, index) => `pel:unknown-${index}`);
    const { answer, answers } = await longestClockAnswerDuring(services.backendUrl, () => sync('tournament-list', ids.map((id) => `${id}:0000000001:i1:2`)));
    expect(answer.status).toBe(200);
    expect((answer.body as unknown as string[]).length).toBe(ids.length);
    // Counted, not timed: how long each answer takes is a matter of the machine's load (see `npm run bench:held-requests`).
    expect(answers).toBeGreaterThanOrEqual(ANSWERS_MEANWHILE);
  });

  // How long it holds the other callers is a matter of the turns it takes (see the store's and the body reader's
  // tests) and of `npm run bench:held-requests`: a limit of time here would fail on a machine busy enough.
  it('a push of 60,000 transactions, whose body a worker reads, is stored whole', async () => {
    const tournamentId = 'pel:large';
    const missing = `tournament/${encodeURIComponent(tournamentId)}/missing`;
    // Lean transactions, so that 60,000 stay within the largest body taken.
    const transactions = Array.from({ length: 60_000 }, (_, index) => ({ ...storedTransaction(tournamentId, index, `i${index}`, index === 0 ? null : `i${index - 1}`), changes: [], name: undefined, format: undefined }));
    expect(await sync(missing, { machineId: 'm', transactions })).toEqual({ status: 200, body: { ok: true, stored: 60_000 } });
    // The next push continues it.
    const next = storedTransaction(tournamentId, 60_000, 'i60000', 'i59999');
    expect(await sync(missing, { machineId: 'm', transactions: [next] })).toEqual({ status: 200, body: { ok: true, stored: 1 } });
  }, 120_000);

  it("keeps a bounded number of one user's webhooks and log lines, in that user's own file", async () => {
    const bob = await signedInUser(services, 'bob');
    const webhooks = `petanque/user/${alice.sub}/webhooks`;
    const webhook = (index: number) => ({ name: `hook ${index}`, url: 'https://hooks.example.test/results', authToken: 'secret' });
    for (let index = 0; index < ACCOUNT_DATA_LIMITS.webhooks; index++) expect((await call('POST', webhooks, alice, webhook(index))).status).toBe(200);
    expect(await call('POST', webhooks, alice, webhook(99))).toEqual({ status: 409, body: { message: `A user may keep at most ${ACCOUNT_DATA_LIMITS.webhooks} webhooks; delete one first` } });

    const [first] = (await call('GET', webhooks, alice)).body as { _id: string }[];
    for (let index = 0; index <= WEBHOOK_LOG_LINES; index++) await call('POST', `${webhooks}/${first._id}/enable`, alice, {});
    const logs = (await call('GET', `${webhooks}/${first._id}/logs`, alice)).body as string[];
    expect([logs.length, logs.at(-1)]).toEqual([WEBHOOK_LOG_LINES, expect.stringMatching(/ enabled$/)]);

    // Another user's write leaves alice's file as it is.
    const aliceFile = join(services.dataDir, 'account-data', `${hex(alice.sub)}.json`);
    const before = { bytes: readFileSync(aliceFile), modified: statSync(aliceFile).mtimeMs };
    expect((await call('POST', `petanque/user/${bob.sub}/webhooks`, bob, webhook(0))).status).toBe(200);
    expect({ bytes: readFileSync(aliceFile), modified: statSync(aliceFile).mtimeMs }).toEqual(before);
    expect(((await call('GET', `petanque/user/${bob.sub}/webhooks`, bob)).body as unknown[]).length).toBe(1);
  }, 120_000);
});

describe('account data kept in one shared file by an earlier run', () => {
  it("is split into each user's own file and then removed", async () => {
    const dataDir = newDataDir();
    const record = (userId: string) => ({ _id: `w-${userId}`, userId, sport: 'petanque', name: `hook of ${userId}`, url: 'https://hooks.example.test/x', disabled: false, logs: [] });
    writeFileSync(join(dataDir, 'account-data.json'), JSON.stringify({ apiTokens: [], webhooks: [record('one'), record('two')], resultPages: [] }));
    const services = await startServiceProcess(dataDir);
    try {
      expect(existsSync(join(dataDir, 'account-data.json'))).toBe(false);
      for (const userId of ['one', 'two']) {
        const kept = JSON.parse(readFileSync(join(dataDir, 'account-data', `${hex(userId)}.json`), 'utf8')) as { webhooks: unknown[] };
        expect(kept.webhooks).toEqual([record(userId)]);
      }
    } finally {
      await services.stop();
    }
  }, 60_000);
});

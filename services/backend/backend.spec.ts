import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { io } from 'socket.io-client';
import { refreshedSession, servicesWithUsers, signedInUser, signIn, startServiceProcess, userPool, type ServiceProcess } from '../testing/service-process.js';
import { storedTransaction } from '../testing/transactions.js';

interface Reply {
  status: number;
  body: unknown;
}

async function call(services: ServiceProcess, method: string, path: string, options: { token?: string; body?: unknown; raw?: string; headers?: Record<string, string> } = {}): Promise<Reply> {
  const headers: Record<string, string> = { ...options.headers };
  if (options.token) headers['Authorization'] = options.token;
  let body: string | undefined = options.raw;
  if (options.body !== undefined) body = JSON.stringify(options.body);
  if (body !== undefined) headers['Content-Type'] = 'application/json';
  const response = await fetch(`${services.backendUrl}/${path}`, { method, headers, body });
  const text = await response.text();
  return { status: response.status, body: text ? JSON.parse(text) : undefined };
}

const T = 'pel:tournament-a';
const chain = [storedTransaction(T, 0, 'i0', null), storedTransaction(T, 1, 'i1', 'i0')];

describe('backend REST', () => {
  let services: ServiceProcess;
  let alice: Awaited<ReturnType<typeof signedInUser>>;
  let bob: Awaited<ReturnType<typeof signedInUser>>;
  let adminToken: string;

  beforeAll(async () => {
    ({ services, alice, bob, adminToken } = await servicesWithUsers());
  });
  afterAll(() => services.stop(), 30_000);

  it('serves the API documentation page without a token', async () => {
    const response = await fetch(`${services.backendUrl}/docs`);
    expect(response.status).toBe(200);
    expect(response.headers.get('content-type')).toContain('text/html');
    expect(await response.text()).toContain('<h1>API documentation</h1>');
  });

  it('answers the time service without a token', async () => {
    const before = Date.now();
    const reply = await call(services, 'POST', 'time-sync', { body: { id: 3 } });
    expect(reply.status).toBe(200);
    expect((reply.body as { now: number }).now).toBeGreaterThanOrEqual(before);
  });

  it("serves this build's release notes as the changelog without a token", async () => {
    const reply = await call(services, 'GET', 'changelog');
    expect(reply.status).toBe(200);
    const [latest] = reply.body as { name: string; newFeatures: unknown[] }[];
    expect(latest!.name).toMatch(/^\d+\.\d+\.\d+$/);
    expect(latest!.newFeatures.length).toBeGreaterThan(0);
  });

  it.each([
    ['no token', 'POST', `petanque/tournaments/sync/tournament-list`, undefined, 401],
    ['a forged token', 'POST', `petanque/tournaments/sync/tournament-list`, 'eyJhbGciOiJub25lIn0.eyJzdWIiOiJ4In0.', 401],
  ])('refuses a signed-in call with %s', async (_case, method, path, token, status) => {
    expect((await call(services, method, path, { token, body: [] })).status).toBe(status);
  });

  it('synchronises a chain: stores what is missing, hands it to another machine, refuses a branch', async () => {
    const sync = (path: string, body: unknown, token = alice.accessToken) => call(services, 'POST', `petanque/tournaments/sync/${path}`, { token, body });
    expect((await sync('tournament-list', [])).body).toEqual([]);
    const compared = await sync(`tournament/${encodeURIComponent(T)}`, chain.map((t, index) => ({ id: t.internalId, rev: t._rev, basedOn: t.basedOn, deleted: 0, number: index })));
    expect(compared.body).toEqual({ newTransactions: [], missingTransactions: ['i0', 'i1'] });
    expect((await sync(`tournament/${encodeURIComponent(T)}/missing`, { machineId: 'm1', transactions: chain })).status).toBe(200);

    // A machine without the tournament gets its id and then its transactions.
    expect((await sync('tournament-list', [])).body).toEqual([T]);
    expect((await sync('tournament-list', [`${chain[1]._id}:2`])).body).toEqual([]);
    const fresh = await sync(`tournament/${encodeURIComponent(T)}`, []);
    expect((fresh.body as { newTransactions: unknown[] }).newTransactions).toEqual(chain);

    const branch = storedTransaction(T, 1, 'other', 'i0');
    const refused = await sync(`tournament/${encodeURIComponent(T)}/missing`, { machineId: 'm2', transactions: [branch] });
    expect(refused.status).toBe(409);
    expect((await sync(`tournament/${encodeURIComponent(T)}`, [])).body).toMatchObject({ newTransactions: chain });
  });

  it.each([
    ['another tournament', { ...storedTransaction('pel:victim', 2, 'x2', 'i1'), tournamentId: T, _id: `pel:victim:${'2'.padStart(10, '0')}:x2` }],
    ['another number', { ...storedTransaction(T, 2, 'i2', 'i1'), _id: `${T}:${'0'.padStart(10, '0')}:i2` }],
    ['another internal id', { ...storedTransaction(T, 2, 'i2', 'i1'), _id: `${T}:${'2'.padStart(10, '0')}:i0` }],
  ])('refuses a transaction whose _id names %s, storing nothing', async (_case, foreign) => {
    const path = `petanque/tournaments/sync/tournament/${encodeURIComponent(T)}`;
    const before = await call(services, 'POST', path, { token: alice.accessToken, body: [] });
    const refused = await call(services, 'POST', `${path}/missing`, { token: alice.accessToken, body: { machineId: 'm1', transactions: [foreign] } });
    expect(refused).toEqual({ status: 400, body: { message: 'A transaction is not named for its tournament, number and internal id' } });
    expect((await call(services, 'POST', path, { token: alice.accessToken, body: [] })).body).toEqual(before.body);
  });

  it("refuses user A's data to user B, also with an override header B may not use", async () => {
    const asBob = (path: string, body: unknown, headers?: Record<string, string>) =>
      call(services, 'POST', `petanque/tournaments/sync/${path}`, { token: bob.accessToken, body, headers });
    expect(await asBob(`tournament/${encodeURIComponent(T)}`, [])).toEqual({ status: 403, body: { message: 'PEL-WRONG-USER' } });
    expect((await asBob(`tournament/${encodeURIComponent(T)}/missing`, { machineId: 'b', transactions: [storedTransaction(T, 2, 'i2', 'i1')] })).status).toBe(403);
    expect((await asBob('tournament-list', [`${chain[1]._id}:2`])).body).toEqual([]);
    expect((await asBob(`tournament/${encodeURIComponent(T)}`, [], { 'x-pel-user-id-override': alice.sub })).status).toBe(403);
    expect((await call(services, 'GET', `petanque/user/${alice.sub}/api-token`, { token: bob.accessToken })).status).toBe(403);
    expect((await call(services, 'GET', `petanque/user/${alice.sub}/result/page`, { token: bob.accessToken })).status).toBe(403);

    // An administrator may act as another user.
    const asAdmin = await call(services, 'POST', `petanque/tournaments/sync/tournament/${encodeURIComponent(T)}`, {
      token: adminToken,
      body: [],
      headers: { 'x-pel-user-id-override': alice.sub },
    });
    expect(asAdmin.status).toBe(200);
  });

  it.each([
    ['malformed JSON', { raw: '[1, 2' }, 400, 'Malformed JSON request body'],
    ['a wrong type', { body: { states: [] } }, 400, 'Invalid request body: Invalid input: expected array, received object'],
    ['a list of numbers', { body: [1] }, 400, 'Invalid request body.0: Invalid input: expected string, received number'],
    ['an oversize body', { raw: JSON.stringify(['x'.repeat(17 * 1024 * 1024)]) }, 413, 'Request body too large'],
  ])('refuses %s and changes nothing', async (_case, options, status, message) => {
    const reply = await call(services, 'POST', 'petanque/tournaments/sync/tournament-list', { token: alice.accessToken, ...options });
    expect(reply).toEqual({ status, body: { message } });
  });

  it('joins a joinable group, which the refreshed id token shows, and refuses the admin group', async () => {
    expect(await call(services, 'PUT', 'users/me/groups/wlmca', { token: alice.accessToken, raw: 'null' })).toEqual({ status: 200, body: { groups: ['wlmca'] } });
    expect((await call(services, 'PUT', 'users/me/groups/admin', { token: alice.accessToken, raw: 'null' })).status).toBe(403);
    const refreshed = await refreshedSession(alice.user, alice.session);
    expect(refreshed.getIdToken().decodePayload()['cognito:groups']).toEqual(['wlmca']);
    expect((await call(services, 'DELETE', 'users/me/groups/wlmca', { token: alice.accessToken })).body).toEqual({ groups: [] });
  });

  it("follows the account's groups as they are now: a group left takes its rights away within seconds, with the same token", async () => {
    const federation = () => fetch(`${services.documentUrl}/playerdb-petanque-wlmca`, { headers: { Authorization: `Bearer ${alice.accessToken}` } });
    // A check of the token made a moment ago may still stand for a few seconds.
    await vi.waitFor(async () => expect((await federation()).status).toBe(403), { timeout: 8000, interval: 250 });
    await call(services, 'PUT', 'users/me/groups/wlmca', { token: alice.accessToken, raw: 'null' });
    await vi.waitFor(async () => expect((await federation()).status).toBe(200), { timeout: 8000, interval: 250 });
    await call(services, 'DELETE', 'users/me/groups/wlmca', { token: alice.accessToken });
    const left = Date.now();
    await vi.waitFor(async () => expect((await federation()).status).toBe(403), { timeout: 8000, interval: 250 });
    expect(Date.now() - left).toBeLessThan(7000);
  }, 30_000);

  it('keeps API tokens, showing the token only once', async () => {
    const base = `petanque/user/${alice.sub}/api-token`;
    const created = await call(services, 'POST', base, { token: alice.accessToken, body: { name: 'scoreboard' } });
    const token = created.body as { _id: string; token: string; prefix: string };
    expect(token.token.startsWith(token.prefix)).toBe(true);
    const listed = (await call(services, 'GET', base, { token: alice.accessToken })).body as Record<string, unknown>[];
    expect(listed).toEqual([expect.objectContaining({ _id: token._id, name: 'scoreboard', prefix: token.prefix })]);
    expect(listed[0]).not.toHaveProperty('token');
    expect((await call(services, 'POST', base, { token: alice.accessToken, body: { name: 7 } })).status).toBe(400);
    expect((await call(services, 'DELETE', `${base}/${token._id}`, { token: alice.accessToken })).status).toBe(200);
    expect((await call(services, 'GET', base, { token: alice.accessToken })).body).toEqual([]);
  });

  it('refuses account routes under anything but a sport key, storing nothing', async () => {
    for (const sport of ['..%2F..%2Fx', 'a'.repeat(3000), '__proto__', 'Petanque']) {
      for (const route of ['api-token', 'webhooks', 'result/page']) {
        const body = { name: 'abc', url: 'https://hooks.example.test/hook', slug: 'club-x' };
        const answer = await call(services, 'POST', `${sport}/user/${alice.sub}/${route}`, { token: alice.accessToken, body });
        expect(answer.status, `${sport.slice(0, 20)} ${route}`).toBe(400);
        expect((await call(services, 'GET', `${sport}/user/${alice.sub}/${route}`, { token: alice.accessToken })).status).toBe(400);
      }
    }
    // Wherever the account records are kept, none names one of those sports.
    const jsonFiles = (dir: string): string[] =>
      readdirSync(dir, { withFileTypes: true }).flatMap((entry) =>
        entry.isDirectory() ? jsonFiles(join(dir, entry.name)) : entry.name.endsWith('.json') ? [join(dir, entry.name)] : [],
      );
    const sports = jsonFiles(services.dataDir).flatMap((file) => [...readFileSync(file, 'utf8').matchAll(/"sport":"([^"]*)"/g)].map((match) => match[1]));
    expect(sports.filter((sport) => sport !== 'petanque')).toEqual([]);
  });

  it('keeps webhooks with their logs and refuses an address that is not https', async () => {
    const base = `petanque/user/${alice.sub}/webhooks`;
    const refused = [
      ...['javascript:alert(1)', 'http://hooks.example.test/hook', 'hooks.example.test/hook'],
      // This machine, its network and a cloud's metadata service, in every spelling the address parser takes.
      ...['https://127.0.0.1/h', 'https://2130706433/h', 'https://0x7f.1/h', 'https://017700000001/h', 'https://127.1/h', 'https://[::1]/h'],
      ...['https://[::ffff:127.0.0.1]/h', 'https://localhost./h', 'https://a.localhost/h', 'https://10.1.2.3/h', 'https://192.168.0.10/h'],
      ...['https://169.254.169.254/latest/meta-data', 'https://metadata.google.internal/h', 'https://[fd00::1]/h', 'https://0.0.0.0/h', 'https://printer.local/h'],
      ...['https://user:secret@hooks.example.test/hook', 'https://hooks.example.test/hook\r\nHost: 127.0.0.1', 'https://hooks.example.test/a\tb'],
    ];
    for (const url of refused) {
      expect((await call(services, 'POST', base, { token: alice.accessToken, body: { name: 'x', url, authToken: 'secret' } })).status, url).toBe(400);
    }
    expect((await call(services, 'GET', base, { token: alice.accessToken })).body).toEqual([]);
    await call(services, 'POST', base, { token: alice.accessToken, body: { name: 'results', url: 'https://hooks.example.test/hook', authToken: 'secret' } });
    const [webhook] = (await call(services, 'GET', base, { token: alice.accessToken })).body as { _id: string }[];
    expect(webhook).toMatchObject({ name: 'results', url: 'https://hooks.example.test/hook', disabled: false });
    expect(webhook).not.toHaveProperty('authToken');
    expect((await call(services, 'POST', `${base}/${webhook._id}/enable`, { token: alice.accessToken, body: {} })).status).toBe(200);
    expect(((await call(services, 'GET', `${base}/${webhook._id}/logs`, { token: alice.accessToken })).body as string[]).length).toBe(2);
    expect((await call(services, 'DELETE', `${base}/${webhook._id}`, { token: alice.accessToken })).status).toBe(200);
  });

  it('keeps one result page per user with a unique slug and public header images', async () => {
    const base = `petanque/user/${alice.sub}/result/page`;
    expect((await call(services, 'GET', base, { token: alice.accessToken })).status).toBe(404);
    expect((await call(services, 'GET', 'petanque/result/page/club-alice/exists')).body).toEqual({ exists: false });
    expect((await call(services, 'POST', base, { token: alice.accessToken, body: { slug: 'Club Alice', name: 'Alice' } })).status).toBe(400);
    const page = await call(services, 'POST', base, { token: alice.accessToken, body: { slug: 'club-alice', name: 'Alice' } });
    expect(page.body).toMatchObject({ slug: 'club-alice', name: 'Alice', userId: alice.sub, themes: {} });
    expect((await call(services, 'GET', 'petanque/result/page/club-alice/exists')).body).toEqual({ exists: true });
    expect((await call(services, 'POST', `petanque/user/${bob.sub}/result/page`, { token: bob.accessToken, body: { slug: 'club-alice', name: 'Bob' } })).status).toBe(409);
    expect((await call(services, 'PUT', base, { token: alice.accessToken, body: { name: 'Alice Club' } })).body).toMatchObject({ name: 'Alice Club' });

    const form = new FormData();
    form.append('file', new Blob([Buffer.from('89504e470d0a1a0a', 'hex')], { type: 'image/png' }), 'header.png');
    const uploaded = await fetch(`${services.backendUrl}/${base}/theme/dark/image`, { method: 'POST', headers: { Authorization: alice.accessToken }, body: form });
    const headerImage = ((await uploaded.json()) as { themes: { dark: { headerImage: string } } }).themes.dark.headerImage;
    expect((await fetch(headerImage)).status).toBe(200);
    for (const theme of ['__proto__', 'constructor', 'toString', 'hasOwnProperty', 'light']) {
      expect((await call(services, 'GET', `petanque/result/page/club-alice/theme/${theme}/image`)).status, theme).toBe(404);
    }
    expect((await call(services, 'DELETE', `${base}/theme/dark/image`, { token: alice.accessToken })).body).toMatchObject({ themes: {} });
  });

  it("sends messages only for the caller's own page and tournament", async () => {
    const message = { slug: 'club-alice', tournamentId: T, stageId: '', title: 'Round 2', message: 'Starts at 14:00' };
    expect((await call(services, 'POST', `tournaments/${encodeURIComponent(T)}/message`, { token: alice.accessToken, body: message })).status).toBe(200);
    expect((await call(services, 'POST', `tournaments/${encodeURIComponent(T)}/message`, { token: bob.accessToken, body: message })).status).toBe(403);
  });

  it('stores a problem report from a signed-in user', async () => {
    const form = new FormData();
    form.append('description', 'The draw froze');
    form.append('file', new Blob([Buffer.from('PK')], { type: 'application/zip' }), 'report.zip');
    const response = await fetch(`${services.backendUrl}/bug-reports`, { method: 'POST', headers: { Authorization: alice.accessToken }, body: form });
    expect(response.status).toBe(200);
    const answer = (await response.json()) as { reportId?: string };
    expect(answer.reportId).toMatch(/^\d{4}-\d\d-\d\dT.+-[0-9a-f-]{36}$/);
    expect((await fetch(`${services.backendUrl}/bug-reports`, { method: 'POST', body: new FormData() })).status).toBe(401);
  });

  it('keeps accounts and data over a restart', async () => {
    await services.stop();
    services = await startServiceProcess(services.dataDir);
    const outcome = await signIn(userPool(services), 'alice', 'correct horse battery');
    expect(outcome.kind).toBe('signedIn');
    if (outcome.kind !== 'signedIn') return;
    const token = outcome.session.getAccessToken().getJwtToken();
    expect((await call(services, 'POST', 'petanque/tournaments/sync/tournament-list', { token, body: [] })).body).toEqual([T]);
    expect((await call(services, 'GET', `petanque/user/${alice.sub}/result/page`, { token })).body).toMatchObject({ slug: 'club-alice' });
    // A token issued before the restart stays valid: the signing key is kept in the data folder.
    expect((await call(services, 'GET', `petanque/user/${alice.sub}/api-token`, { token: alice.accessToken })).status).toBe(200);
  });

  it("refuses every token of an account removed from the pool, on REST, the channel and the document server", async () => {
    await services.stop();
    const path = join(services.dataDir, 'accounts.json');
    const pool = JSON.parse(readFileSync(path, 'utf8')) as { accounts: { sub: string }[] };
    writeFileSync(path, JSON.stringify({ accounts: pool.accounts.filter((account) => account.sub !== bob.sub) }));
    services = await startServiceProcess(services.dataDir);
    expect((await call(services, 'POST', 'petanque/tournaments/sync/tournament-list', { token: bob.accessToken, body: [] })).status).toBe(401);
    const userDatabase = await fetch(`${services.documentUrl}/userdb-${Buffer.from(bob.sub).toString('hex')}`, { method: 'PUT', headers: { Authorization: `Bearer ${bob.accessToken}` } });
    expect(userDatabase.status).toBe(401);
    const socket = io(`${services.backendUrl}/sync`, { auth: { token: bob.accessToken }, transports: ['websocket'], reconnection: false });
    const refusal = await new Promise<Error | undefined>((resolve) => {
      socket.once('connect', () => resolve(undefined));
      socket.once('connect_error', resolve);
    });
    socket.close();
    expect(refusal?.message).toBe('Access denied');
    expect((await call(services, 'POST', 'petanque/tournaments/sync/tournament-list', { token: alice.accessToken, body: [] })).status).toBe(200);
  });
});

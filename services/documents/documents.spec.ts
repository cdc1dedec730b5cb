import { createRequire } from 'node:module';
import { join } from 'node:path';
import { newDataDir, refreshedSession, servicesWithUsers, signedInUser, startServiceProcess, type ServiceProcess } from '../testing/service-process.js';

const require = createRequire(import.meta.url);
type Database = {
  put(doc: object): Promise<{ rev: string }>;
  get(id: string): Promise<Record<string, unknown>>;
  replicate: { to(target: unknown): Promise<{ ok: boolean }>; from(source: unknown): Promise<{ ok: boolean; docs_written: number }> };
};
const PouchDB = require('pouchdb-node') as {
  new (name: string, options?: object): Database;
  fetch(url: string, options: RequestInit): Promise<Response>;
};

const hex = (text: string) => Buffer.from(text, 'utf8').toString('hex');

describe('document server', () => {
  let services: ServiceProcess;
  let alice: Awaited<ReturnType<typeof signedInUser>>;
  let bob: Awaited<ReturnType<typeof signedInUser>>;
  let adminToken: string;
  const localDir = newDataDir();

  /** A remote database as the program opens it: bearer token and `ngsw-bypass` on every request. */
  const remote = (name: string, token: string) =>
    new PouchDB(`${services.documentUrl}/${name}`, {
      fetch: (url: string, options: RequestInit) => {
        const headers = new Headers(options.headers);
        headers.set('Authorization', `Bearer ${token}`);
        const address = new URL(url);
        address.searchParams.set('ngsw-bypass', 'true');
        return PouchDB.fetch(address.toString(), { ...options, headers });
      },
    });
  const local = (name: string) => new PouchDB(join(localDir, name));
  const request = (path: string, token: string | undefined, init: RequestInit = {}) =>
    fetch(`${services.documentUrl}/${path}`, { ...init, headers: { ...(token ? { Authorization: `Bearer ${token}` } : {}), 'Content-Type': 'application/json' } });

  beforeAll(async () => {
    ({ services, alice, bob, adminToken } = await servicesWithUsers());
  });
  afterAll(() => services.stop(), 30_000);

  it("replicates a user's own database both ways", async () => {
    const mine = local('alice');
    await mine.put({ _id: 'player-AB12', firstName: 'Ada' });
    expect((await mine.replicate.to(remote(`userdb-${hex(alice.sub)}`, alice.accessToken))).ok).toBe(true);
    const other = local('alice-second-machine');
    expect((await other.replicate.from(remote(`userdb-${hex(alice.sub)}`, alice.accessToken))).docs_written).toBe(1);
    expect(await other.get('player-AB12')).toMatchObject({ firstName: 'Ada' });
  });

  it("refuses another user's database, a missing token and everything beyond replication", async () => {
    const database = `userdb-${hex(alice.sub)}`;
    expect((await request(`${database}/player-AB12`, bob.accessToken)).status).toBe(403);
    expect((await request(`${database}/player-AB12`, undefined)).status).toBe(401);
    await expect(local('bob').replicate.from(remote(database, bob.accessToken))).rejects.toBeDefined();
    expect((await request('_all_dbs', alice.accessToken)).status).toBe(403);
    expect((await request(`${database}/_design/evil`, alice.accessToken, { method: 'PUT', body: JSON.stringify({ views: {} }) })).status).toBe(403);
    const bulk = await request(`${database}/_bulk_docs`, alice.accessToken, { method: 'POST', body: JSON.stringify({ docs: [{ _id: '_design/x', views: {} }] }) });
    expect(bulk.status).toBe(403);
    expect((await request(`${database}/_temp_view`, alice.accessToken, { method: 'POST', body: '{}' })).status).toBe(403);
    expect((await request(database, alice.accessToken, { method: 'DELETE' })).status).toBe(403);
    expect((await request(`${database}/x`, alice.accessToken, { method: 'PUT', body: '{"a":' })).status).toBe(400);
  });

  it("lets members of an organisation's group read its player database, and nobody but an admin write it", async () => {
    // Not one of the fixture databases, which the services fill at their first start.
    const name = 'playerdb-table_soccer-wlmca';
    expect((await request(name, adminToken, { method: 'PUT' })).status).toBe(201);
    expect((await request(`${name}/p1`, adminToken, { method: 'PUT', body: JSON.stringify({ lastName: 'Boule' }) })).status).toBe(201);

    expect((await request(`${name}/p1`, alice.accessToken)).status).toBe(403);
    await fetch(`${services.backendUrl}/users/me/groups/wlmca`, { method: 'PUT', headers: { Authorization: alice.accessToken, 'Content-Type': 'application/json' }, body: 'null' });
    const refreshed = await refreshedSession(alice.user, alice.session);
    const memberToken = refreshed.getAccessToken().getJwtToken();
    expect((await local('alice-players').replicate.from(remote(name, memberToken))).docs_written).toBe(1);
    expect((await request(`${name}/p2`, memberToken, { method: 'PUT', body: JSON.stringify({ lastName: 'Cheat' }) })).status).toBe(403);
    expect((await request(`${name}/p1`, bob.accessToken)).status).toBe(403);
  });

  it('keeps the documents over a restart', async () => {
    await services.stop();
    services = await startServiceProcess(services.dataDir);
    const response = await request(`userdb-${hex(alice.sub)}/player-AB12`, alice.accessToken);
    expect(response.status).toBe(200);
    expect(await response.json()).toMatchObject({ firstName: 'Ada' });
  }, 60_000);
});

import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { accessTokenOf, createAccount, freePorts, newDataDir, signedInUser, startServiceProcess, type ServiceProcess } from '../testing/service-process.js';

const require = createRequire(import.meta.url);
type Database = {
  replicate: { from(source: unknown): Promise<{ ok: boolean; docs_written: number }> };
  allDocs(): Promise<{ rows: { id: string }[] }>;
};
const PouchDB = require('pouchdb-node') as {
  new (name: string, options?: object): Database;
  fetch(url: string, options: RequestInit): Promise<Response>;
};

const hex = (text: string) => Buffer.from(text, 'utf8').toString('hex');

describe('stored documents', () => {
  let services: ServiceProcess;
  let ports: ServiceProcess['ports'];
  let aliceToken: string;
  let adminToken: string;
  let userDatabase: string;
  const dataDir = newDataDir();
  const documentsDir = join(dataDir, 'documents');

  const documents = (path: string, token: string, init: RequestInit = {}) =>
    fetch(`${services.documentUrl}/${path}`, { ...init, headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' } });
  const restart = async (damage: () => void) => {
    await services.stop();
    damage();
    services = await startServiceProcess(dataDir, ports);
  };

  beforeAll(async () => {
    const admin = createAccount(dataDir, { username: 'admin', email: 'admin@example.test', groups: ['admin'] });
    ports = await freePorts();
    services = await startServiceProcess(dataDir, ports);
    adminToken = await accessTokenOf(services, admin);
    const alice = await signedInUser(services, 'alice');
    aliceToken = alice.accessToken;
    userDatabase = `userdb-${hex(alice.sub)}`;
    expect((await documents(userDatabase, aliceToken, { method: 'PUT' })).status).toBe(201);
  });
  afterAll(() => services.stop(), 30_000);

  it('refuses a document holding __proto__, so that every stored one keeps its id and pulls replicate', async () => {
    expect((await documents(`${userDatabase}/player-AB12`, aliceToken, { method: 'PUT', body: JSON.stringify({ firstName: 'Ada' }) })).status).toBe(201);
    const attempts: Array<[string, string, string]> = [
      ['_bulk_docs', '_bulk_docs', '{"docs":[{"__proto__":{"_id":"ghost"},"firstName":"Eve"}]}'],
      ['_bulk_docs, deeper in', '_bulk_docs', '{"docs":[{"_id":"player-CD34","clubs":[{"__proto__":{"name":"x"}}]}]}'],
      ['a document at its address', 'player-EF56', '{"__proto__":{"_id":"ghost"}}'],
    ];
    for (const [name, path, body] of attempts) {
      const method = path === '_bulk_docs' ? 'POST' : 'PUT';
      const response = await documents(`${userDatabase}/${path}`, aliceToken, { method, body });
      expect(response.status, name).toBe(400);
      expect(await response.json(), name).toEqual({ error: 'bad_request', reason: 'A document may not hold a member named __proto__.' });
    }

    const remote = new PouchDB(`${services.documentUrl}/${userDatabase}`, {
      fetch: (url: string, options: RequestInit) => {
        const headers = new Headers(options.headers);
        headers.set('Authorization', `Bearer ${aliceToken}`);
        return PouchDB.fetch(url, { ...options, headers });
      },
    });
    const local = new PouchDB(join(newDataDir(), 'alice'));
    expect((await local.replicate.from(remote)).docs_written).toBe(1);
    expect((await local.allDocs()).rows.map((row) => row.id)).toEqual(['player-AB12']);
  });

  it('starts with damaged player databases, answers an error for them and serves the others', async () => {
    await restart(() => {
      writeFileSync(join(documentsDir, 'playerdb-petanque-wlmca', 'CURRENT'), 'garbage');
      const gnvb = join(documentsDir, 'playerdb-table_soccer-gnvb');
      for (const name of readdirSync(gnvb).filter((file) => file.startsWith('MANIFEST-'))) writeFileSync(join(gnvb, name), Buffer.alloc(200, 0xa5));
    });
    for (const database of ['playerdb-petanque-wlmca', 'playerdb-table_soccer-gnvb']) {
      const response = await documents(`${database}/_all_docs?limit=1`, adminToken);
      expect(response.status, database).toBe(500);
      const body = (await response.json()) as { reason: string };
      expect(body.reason).not.toContain(dataDir);
      expect(services.output()).toContain(`documents: the database ${database} could not be opened`);
    }
    const other = await documents('playerdb-table_soccer-korv/_all_docs?limit=1', adminToken);
    expect(other.status).toBe(200);
    expect(((await other.json()) as { total_rows: number }).total_rows).toBeGreaterThan(0);
    expect((await documents(`${userDatabase}/player-AB12`, aliceToken)).status).toBe(200);
  }, 60_000);

  it("logs what damage in a user database's write-ahead log dropped", async () => {
    const docs = Array.from({ length: 1200 }, (_, index) => ({ _id: `player-${String(index).padStart(4, '0')}`, firstName: `Name ${index}`, note: 'n'.repeat(100) }));
    for (let start = 0; start < docs.length; start += 100) {
      const written = await documents(`${userDatabase}/_bulk_docs`, aliceToken, { method: 'POST', body: JSON.stringify({ docs: docs.slice(start, start + 100) }) });
      expect(written.status).toBe(201);
    }
    await restart(() => {
      const dir = join(documentsDir, userDatabase);
      const [log] = readdirSync(dir).filter((file) => file.endsWith('.log'));
      const bytes = readFileSync(join(dir, log));
      expect(bytes.length).toBeGreaterThan(100_000);
      bytes.fill(0x5a, 60_000, 60_100);
      writeFileSync(join(dir, log), bytes);
    });
    // The batches before the damage are served.
    expect((await documents(`${userDatabase}/player-0000`, aliceToken)).status).toBe(200);
    expect(services.output()).toMatch(new RegExp(`documents: ${userDatabase} lost data while it was opened: .*dropping \\d+ bytes`));
  }, 60_000);

  it("logs the write a user database's write-ahead log ends in the middle of", async () => {
    const carol = await signedInUser(services, 'carol');
    const database = `userdb-${hex(carol.sub)}`;
    expect((await documents(database, carol.accessToken, { method: 'PUT' })).status).toBe(201);
    const docs = Array.from({ length: 1200 }, (_, index) => ({ _id: `player-${String(index).padStart(4, '0')}`, note: 'n'.repeat(100) }));
    for (let start = 0; start < docs.length; start += 100) {
      const written = await documents(`${database}/_bulk_docs`, carol.accessToken, { method: 'POST', body: JSON.stringify({ docs: docs.slice(start, start + 100) }) });
      expect(written.status).toBe(201);
    }
    await restart(() => {
      const dir = join(documentsDir, database);
      const [log] = readdirSync(dir).filter((file) => file.endsWith('.log'));
      const bytes = readFileSync(join(dir, log));
      writeFileSync(join(dir, log), bytes.subarray(0, bytes.length - 50));
    });
    const all = await documents(`${database}/_all_docs?limit=0`, carol.accessToken);
    expect(((await all.json()) as { total_rows: number }).total_rows).toBe(1100);
    const cut = new RegExp(`documents: ${database} lost data while it was opened: its write-ahead log \\d+\\.log ends in a write cut short at byte \\d+; the \\d+ bytes from there on are dropped`);
    expect(services.output()).toMatch(cut);
    // Only that one: the logs opened whole, or damaged elsewhere, report no cut write.
    expect(services.output().match(/ends in a write cut short/g)).toHaveLength(1);
  }, 60_000);
});

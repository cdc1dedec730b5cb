import { servicesWithUsers, signedInUser, type ServiceProcess } from '../testing/service-process.js';
import { storedTransaction } from '../testing/transactions.js';

const hex = (text: string) => Buffer.from(text, 'utf8').toString('hex');
const FILTER_DOC = { _id: '_design/x', filters: { f: 'function (doc) { return true; }' } };
const nested = (depth: number) => `${'['.repeat(depth)}${']'.repeat(depth)}`;

describe('hostile requests', () => {
  let services: ServiceProcess;
  let alice: Awaited<ReturnType<typeof signedInUser>>;
  let bob: Awaited<ReturnType<typeof signedInUser>>;
  let database: string;

  const documents = (path: string, init: RequestInit & { contentType?: string } = {}) =>
    fetch(`${services.documentUrl}/${path}`, {
      ...init,
      headers: { Authorization: `Bearer ${alice.accessToken}`, 'Content-Type': init.contentType ?? 'application/json' },
    });
  const designIds = async () => {
    const all = (await (await documents(`${database}/_all_docs`)).json()) as { rows: { id: string }[] };
    return all.rows.map((row) => row.id).filter((id) => id.startsWith('_design'));
  };

  beforeAll(async () => {
    ({ services, alice, bob } = await servicesWithUsers());
    database = `userdb-${hex(alice.sub)}`;
    expect((await documents(database, { method: 'PUT' })).status).toBe(201);
  });
  afterAll(() => services.stop(), 30_000);

  it('stores no design document on any path and runs no stored filter', async () => {
    const { _id, ...functions } = FILTER_DOC;
    const multipart = ['--b', 'Content-Type: application/json', '', JSON.stringify(FILTER_DOC), '--b--', ''].join('\r\n');
    const attempts: Array<[string, string, RequestInit & { contentType?: string }]> = [
      ['PUT at the address', `${database}/_design/x`, { method: 'PUT', body: JSON.stringify(functions) }],
      ['PUT at the encoded address', `${database}/_design%2Fx`, { method: 'PUT', body: JSON.stringify(functions) }],
      ['PUT with ?id=', `${database}/plain?id=_design/x`, { method: 'PUT', body: JSON.stringify(functions) }],
      ['PUT naming it in the body', `${database}/plain`, { method: 'PUT', body: JSON.stringify(FILTER_DOC) }],
      ['multipart/related PUT', `${database}/plain`, { method: 'PUT', body: multipart, contentType: 'multipart/related; boundary=b' }],
      ['POST', database, { method: 'POST', body: JSON.stringify(FILTER_DOC) }],
      ['_bulk_docs', `${database}/_bulk_docs`, { method: 'POST', body: JSON.stringify({ docs: [FILTER_DOC] }) }],
      ['_bulk_docs without new edits', `${database}/_bulk_docs`, { method: 'POST', body: JSON.stringify({ new_edits: false, docs: [{ ...FILTER_DOC, _rev: '1-a' }] }) }],
      ['a local document naming it', `${database}/_local/x`, { method: 'PUT', body: JSON.stringify(FILTER_DOC) }],
      ['a local document with ?id=', `${database}/_local/x?id=_design/x`, { method: 'PUT', body: JSON.stringify(functions) }],
    ];
    for (const [name, path, init] of attempts) {
      const status = (await documents(path, init)).status;
      expect([403, 415], name).toContain(status);
    }
    expect(await designIds()).toEqual([]);

    for (const query of ['filter=x/f', 'filter=_view&view=x/v', 'view=x/v', 'filter=x/f&filter=_doc_ids']) {
      expect((await documents(`${database}/_changes?${query}`)).status, query).toBe(403);
    }
    for (const path of ['_design/x/_view/v', '_design/x/_show/s', '_design/x/_list/l/v', '_design/x/_update/u', '_temp_view', '_view_cleanup']) {
      expect((await documents(`${database}/${path}`, { method: 'POST', body: '{}' })).status, path).toBe(403);
    }
  });

  it('keeps plain documents, replication checkpoints and the built-in filters working', async () => {
    expect((await documents(`${database}/player-1`, { method: 'PUT', body: JSON.stringify({ firstName: 'Ada' }) })).status).toBe(201);
    expect((await documents(`${database}/_local/checkpoint`, { method: 'PUT', body: JSON.stringify({ last_seq: 1 }) })).status).toBe(201);
    const byIds = await documents(`${database}/_changes?filter=_doc_ids`, { method: 'POST', body: JSON.stringify({ doc_ids: ['player-1'] }) });
    expect(((await byIds.json()) as { results: { id: string }[] }).results.map((row) => row.id)).toEqual(['player-1']);
  });

  it('answers malformed escapes and deep bodies with 400 and stays up for everyone', async () => {
    const backend = (path: string, body: string) =>
      fetch(`${services.backendUrl}/${path}`, { method: 'POST', headers: { Authorization: alice.accessToken, 'Content-Type': 'application/json' }, body });
    expect((await documents('%E0%A4%A')).status).toBe(400);
    expect((await documents(`${database}/%E0%A4%A`)).status).toBe(400);
    expect((await documents(`${database}/x`, { method: 'PUT', body: `{"a":${nested(100_000)}}` })).status).toBe(400);
    expect((await backend('petanque/tournaments/sync/tournament/%E0%A4%A', '[]')).status).toBe(400);
    expect((await backend('petanque/tournaments/sync/tournament/%E0%A4%A/missing', '{}')).status).toBe(400);
    const deep = { ...storedTransaction('pel:deep', 0, 'i0', null), changes: '<deep>' };
    const body = JSON.stringify({ machineId: 'm', transactions: [deep] }).replace('"<deep>"', nested(100_000));
    expect((await backend(`petanque/tournaments/sync/tournament/${encodeURIComponent('pel:deep')}/missing`, body)).status).toBe(400);

    // The one process still serves every service.
    expect((await documents(`${database}/player-1`)).status).toBe(200);
    expect((await backend('petanque/tournaments/sync/tournament-list', '[]')).status).toBe(200);
    expect(services.output()).not.toMatch(/URIError|RangeError/);
  });

  it('refuses $regex in a change-feed selector at once, while an ordinary request of another user is answered', async () => {
    const bobDatabase = `userdb-${hex(bob.sub)}`;
    const asBob = (path: string, init: RequestInit = {}) =>
      fetch(`${services.documentUrl}/${path}`, { ...init, headers: { Authorization: `Bearer ${bob.accessToken}`, 'Content-Type': 'application/json' }, signal: AbortSignal.timeout(10_000) });
    expect((await asBob(bobDatabase, { method: 'PUT' })).status).toBe(201);
    const text = `${'a'.repeat(40)}!`;
    expect((await documents(`${database}/hostile`, { method: 'PUT', body: JSON.stringify({ name: text }) })).status).toBe(201);
    const hostile = (query: string) => documents(`${database}/_changes?${query}`, { signal: AbortSignal.timeout(10_000) });
    const pattern = encodeURIComponent('^(a+)+$');
    const [asJson, asFields, ordinary] = await Promise.all([
      hostile(`filter=_selector&selector=${encodeURIComponent(JSON.stringify({ name: { $regex: '^(a+)+$' } }))}`),
      hostile(`selector[name][$regex]=${pattern}`),
      asBob(`${bobDatabase}/_all_docs`),
    ]);
    expect([asJson.status, asFields.status, ordinary.status]).toEqual([400, 400, 200]);
    expect(await asJson.json()).toEqual({ error: 'bad_request', reason: '$regex is not offered in selectors.' });
    // Selectors without a pattern still filter.
    const plain = await hostile(`filter=_selector&selector=${encodeURIComponent(JSON.stringify({ name: { $eq: text } }))}`);
    expect(((await plain.json()) as { results: { id: string }[] }).results.map((row) => row.id)).toEqual(['hostile']);
  }, 30_000);

  it('serves an attachment with its type, not to be sniffed nor run', async () => {
    const html = Buffer.from('<script>alert(1)</script>').toString('base64');
    const put = await documents(`${database}/with-page`, { method: 'PUT', body: JSON.stringify({ _attachments: { 'page.html': { content_type: 'text/html', data: html } } }) });
    expect(put.status).toBe(201);
    const page = await documents(`${database}/with-page/page.html`);
    expect(page.status).toBe(200);
    expect(page.headers.get('x-content-type-options')).toBe('nosniff');
    expect(page.headers.get('content-security-policy')).toBe("default-src 'none'; sandbox");
  });
});

import { newDataDir, signedInUser, startServiceProcess, type ServiceProcess } from '../testing/service-process.js';
import { HELD_FEEDS_PER_DATABASE } from './held-feeds.js';

/** Far more than a write needs on a loaded machine, far less than it waited behind 240 woken feeds. */
const WRITE_LIMIT_MS = 1000;

describe('change feeds held open', () => {
  let services: ServiceProcess;
  beforeAll(async () => {
    services = await startServiceProcess(newDataDir());
  });
  afterAll(() => services.stop(), 30_000);

  it('are refused beyond a few per user and database, so that a write is not held behind them', async () => {
    const alice = await signedInUser(services, 'alice');
    const database = `${services.documentUrl}/userdb-${Buffer.from(alice.sub, 'utf8').toString('hex')}`;
    const headers = { Authorization: `Bearer ${alice.accessToken}`, 'Content-Type': 'application/json' };
    expect((await fetch(database, { method: 'PUT', headers })).status).toBe(201);
    const feed = (since: string) => fetch(`${database}/_changes?feed=longpoll&since=${since}`, { headers });

    // Every feed is answered at once: a refusal, or the head of a feed held open until a change.
    const feeds = await Promise.all(Array.from({ length: 240 }, () => feed('now')));
    const held = feeds.filter((response) => response.status === 200);
    const refused = feeds.filter((response) => response.status === 429);
    expect([held.length, refused.length]).toEqual([HELD_FEEDS_PER_DATABASE, 240 - HELD_FEEDS_PER_DATABASE]);
    expect(await refused[0].json()).toEqual({ error: 'too_many_requests', reason: 'Too many change feeds are open; close one first.' });

    const start = performance.now();
    expect((await fetch(`${database}/player-AB12`, { method: 'PUT', headers, body: '{"firstName":"Ada"}' })).status).toBe(201);
    expect(performance.now() - start).toBeLessThan(WRITE_LIMIT_MS);
    // The held feeds end with the change and give their places back.
    for (const response of held) expect(await response.text()).toContain('player-AB12');
    expect((await feed('0')).status).toBe(200);
  });
});

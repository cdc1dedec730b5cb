// An identity service that never answers must not hold the tournaments. The program reaches the
// identity service through a loopback proxy that, once told, takes every sign-in request and never
// answers it; after a reload the list of the user known from the last visit still opens, offline,
// and the program says why.
import 'fake-indexeddb/auto';
import { createServer, request as forward, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';

import { waitForStart } from './support/app-fixture';
import { newContext, saveScreenshot } from './support/browser';
import { writeEventLog } from './support/event-log-seed';
import { markSessionGreeted, routeConfigToServices, storeSession } from './support/local-services';
import { runningTournament } from './support/swiss-tournament';
import { databaseName, HOST, listRow, startTwoMachineBed, withListRow, type Machine, type TwoMachineBed } from './support/two-machines';

/** Forwards to the identity service; while `holding`, a POST is taken and left without an answer. */
async function silentIdentity(identityUrl: string) {
  const target = new URL(identityUrl);
  const held: ServerResponse[] = [];
  const proxy = {
    holding: false,
    held: () => held.length,
    url: '',
    close: () => {
      held.forEach((response) => response.destroy());
      return new Promise<void>((resolve) => server.close(() => resolve()));
    },
  };
  const server = createServer((request, response) => {
    if (proxy.holding && request.method === 'POST') {
      held.push(response);
      request.resume();
      return;
    }
    const upstream = forward({ host: target.hostname, port: target.port, method: request.method, path: request.url, headers: request.headers }, (answer) => {
      response.writeHead(answer.statusCode ?? 502, answer.headers);
      answer.pipe(response);
    });
    upstream.on('error', () => response.destroy());
    request.pipe(upstream);
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  proxy.url = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  return proxy;
}

let bed: TwoMachineBed;
let identity: Awaited<ReturnType<typeof silentIdentity>>;
let machine: Machine | undefined;

beforeAll(async () => {
  bed = await startTwoMachineBed();
  identity = await silentIdentity(bed.services.identityUrl);
}, 120_000);

afterAll(async () => {
  await bed?.close([machine]);
  await identity?.close();
});

describe('a start-up sign-in that gets no answer', () => {
  it('opens the known user’s tournaments offline after its time limit and says so', async () => {
    const seed = await withListRow(await runningTournament({ id: 'e2e-silent-cup', name: 'Spring Swiss', mode: 'swiss', players: ['A', 'B', 'C', 'D'], sport: 'petanque' }));
    const context = await newContext(bed.browser);
    await routeConfigToServices(context, { ...bed.services, identityUrl: identity.url });
    await storeSession(context, bed.services, bed.account);
    await markSessionGreeted(context);
    const page = await context.newPage();
    machine = { context, page };
    await page.goto(`http://${HOST}:${bed.server.port}/list`, { waitUntil: 'domcontentloaded', timeout: 60_000 });
    await waitForStart(page);
    await page.locator('app-tournament-list').waitFor();
    await writeEventLog(page, { ...seed.rows, databaseName: databaseName(bed.account) });

    identity.holding = true;
    await page.reload({ waitUntil: 'domcontentloaded' });
    await listRow(page, 'Spring Swiss').waitFor({ timeout: 45_000 });
    expect(identity.held()).toBeGreaterThan(0);
    await page.locator('.pel-snackbar.error', { hasText: 'The sign-in service does not answer' }).waitFor();
    await saveScreenshot(page, 'opened offline');

    await listRow(page, 'Spring Swiss').click();
    await page.waitForURL((url) => url.pathname.includes(seed.tournamentId), { timeout: 30_000 });
    await page.locator('app-tournament').waitFor();
    expect(await page.evaluate(() => localStorage.getItem('pel_user'))).toContain(bed.account.sub);
  }, 180_000);
});

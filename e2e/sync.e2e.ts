// Two machines of one user in Chromium (two browser contexts) against the local services: a result
// saved on one is replayed on the other, and a tournament both changed while offline opens through
// the conflict dialog, whose choice both machines then follow.
// The seed is built in this process over a stand-in indexed database; it must exist before the store loads.
import 'fake-indexeddb/auto';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { BehaviorSubject } from 'rxjs';

import { createAccount, newDataDir, startServiceProcess, type ServiceProcess } from '../services/testing/service-process';
import { processorWithoutOpenTournament } from '../web/list/bench/bench-tournament';
import { TournamentDbService } from '../web/store/event-log';
import { syncBackend, syncBaseUrl } from '../web/sync/full-sync/sync-backend';
import { fetchPost } from '../web/sync/testing/sync-machine';
import { waitForStart } from './support/app-fixture';
import { launchChromium, newContext, saveScreenshot } from './support/browser';
import { writeEventLog } from './support/event-log-seed';
import { routeConfigToServices, storeSession } from './support/local-services';
import { enterResultFromKeyboard } from './support/result-entry';
import { startStaticServer, type StaticServer } from './support/static-server';
import { runningSwissTournament, type SeededTournament } from './support/swiss-tournament';

const HOST = 'petanque.localhost';
/** Each test loads the program several times in two profiles; on a busy machine one load takes 20 s. */
const PAGE_LOADS_TIMEOUT_MS = 240_000;

interface Machine {
  context: BrowserContext;
  page: Page;
}

interface ChainRecord {
  internalId: string;
  number: number;
  sync: { deleted: 0 | 1 };
}

let services: ServiceProcess;
let server: StaticServer;
let browser: Browser;
let account: { username: string; password: string; sub: string };
let seed: SeededTournament;
let a: Machine;
let b: Machine;

beforeAll(async () => {
  const dataDir = newDataDir();
  account = createAccount(dataDir, { username: 'organiser', email: 'organiser@example.test' });
  services = await startServiceProcess(dataDir);
  server = await startStaticServer();
  browser = await launchChromium();
  seed = await withListRow(await runningSwissTournament('e2e-sync-cup', 'petanque'));
}, 120_000);

/** The seeded tournament with its list row, written by the meta processor over the seed's database. */
async function withListRow(seeded: SeededTournament): Promise<SeededTournament> {
  const db = new TournamentDbService({ sport: 'petanque', user$: new BehaviorSubject(null), clock: { now: () => Date.now() }, machineId: () => 'e2e-machine' });
  const processor = processorWithoutOpenTournament(db, 'e2e');
  await processor.processTournamentUpdate(seeded.tournamentId);
  const tournamentMeta = (await db.listTournamentMeta()).filter((meta) => meta._id === seeded.tournamentId);
  processor.destroy();
  db.close();
  return { ...seeded, rows: { ...seeded.rows, tournamentMeta } };
}

afterAll(async () => {
  for (const machine of [a, b]) if (machine) await saveScreenshot(machine.page, `end ${machine === a ? 'a' : 'b'}`).catch(() => undefined);
  await browser?.close();
  await server?.close();
  await services?.stop();
});

/** A browser profile of the user, signed in, on the tournament list. */
async function openMachine(): Promise<Machine> {
  const context = await newContext(browser);
  await routeConfigToServices(context, services);
  await storeSession(context, services, account);
  const page = await context.newPage();
  page.setDefaultTimeout(45_000);
  await page.goto(`http://${HOST}:${server.port}/list`, { waitUntil: 'domcontentloaded', timeout: 60_000 });
  await waitForStart(page);
  await page.locator('app-tournament-list').waitFor();
  return { context, page };
}

const databaseName = () => `pel-database-petanque-${account.sub}`;
const disciplineUrl = (page: Page) => new URL(`/${seed.tournamentId}/${seed.disciplineId}/${seed.stageId}/main`, page.url()).href;
const matchRows = (page: Page) => page.locator('app-match-row');
const resultOf = (page: Page, row: number) => matchRows(page).nth(row).locator('pel-match-result').innerText();
const listRow = (page: Page, name: string) => page.locator('tr.tournament-row', { hasText: name });

/** The tournament's stored transactions in the machine's database, deleted ones too, by number. */
function storedChain(page: Page): Promise<ChainRecord[]> {
  return page.evaluate(
    ({ name, tournamentId }) =>
      new Promise<ChainRecord[]>((resolve, reject) => {
        const request = indexedDB.open(name);
        request.onerror = () => reject(request.error);
        request.onsuccess = () => {
          const db = request.result;
          const all = db.transaction('tournamentTransactions').objectStore('tournamentTransactions').getAll();
          all.onerror = () => reject(all.error);
          all.onsuccess = () => {
            db.close();
            const rows = (all.result as (ChainRecord & { tournamentId: string })[]).filter((row) => row.tournamentId === tournamentId);
            resolve(rows.map(({ internalId, number, sync }) => ({ internalId, number, sync: { deleted: sync.deleted } })).sort((x, y) => x.number - y.number));
          };
        };
      }),
    { name: databaseName(), tournamentId: seed.tournamentId },
  );
}

const liveIds = async (page: Page) => (await storedChain(page)).filter((row) => row.sync.deleted === 0).map((row) => row.internalId);

async function openTournament(machine: Machine): Promise<void> {
  await machine.page.goto(disciplineUrl(machine.page));
  await machine.page.locator('app-discipline app-round-list').waitFor();
  await expect.poll(() => matchRows(machine.page).count()).toBe(4);
}

describe('synchronisation between two machines of one user', () => {
  it("replays A's result on B, whose tournament is open, within a second", async () => {
    a = await openMachine();
    await writeEventLog(a.page, { ...seed.rows, databaseName: databaseName() });
    // The next connection's full synchronisation sends the stored tournament to the server.
    await a.page.reload();
    await listRow(a.page, 'Spring Swiss').waitFor();
    await expect.poll(async () => (await storedChain(a.page)).length).toBeGreaterThan(0);

    b = await openMachine();
    await listRow(b.page, 'Spring Swiss').waitFor({ timeout: 60_000 });
    await expect.poll(() => liveIds(b.page), { timeout: 30_000 }).toEqual(await liveIds(a.page));
    await openTournament(a);
    await openTournament(b);
    await saveScreenshot(b.page, 'b before');

    await enterResultFromKeyboard(a.page, 0, '3');
    const saved = Date.now();
    await expect.poll(() => resultOf(b.page, 0), { timeout: 1_000, interval: 50 }).toMatch(/3\s*:\s*7/);
    const latency = Date.now() - saved;
    await saveScreenshot(b.page, 'b replayed');
    console.log(`result replayed on B ${latency} ms after A saved it`);
    expect(await liveIds(b.page)).toEqual(await liveIds(a.page));
  }, PAGE_LOADS_TIMEOUT_MS);

  it("branches when both change the tournament offline; B resolves through the dialog and both stay on A's branch", async () => {
    const before = await liveIds(a.page);
    await a.context.setOffline(true);
    await b.context.setOffline(true);
    await enterResultFromKeyboard(a.page, 1, '5');
    await enterResultFromKeyboard(b.page, 1, '2');
    const aOwn = (await storedChain(a.page)).at(-1)!;
    const bOwn = (await storedChain(b.page)).at(-1)!;
    expect(aOwn.number).toBe(bOwn.number);
    expect(aOwn.internalId).not.toBe(bOwn.internalId);

    // A first: its branch reaches the server; B's reconnection then finds the fork.
    await a.context.setOffline(false);
    await expect.poll(() => serverChainIds(), { timeout: 30_000 }).toContain(aOwn.internalId);
    await b.context.setOffline(false);
    await expect.poll(async () => (await storedChain(b.page)).map((row) => row.internalId), { timeout: 30_000 }).toContain(aOwn.internalId);

    // A branched chain opens through the conflict dialog.
    await b.page.reload();
    const dialog = b.page.locator('app-conflict-resulution-dialog');
    await dialog.waitFor({ timeout: 30_000 });
    await expect.poll(() => dialog.locator('g.node').count()).toBe(before.length + 2);
    expect(await dialog.locator('.legend-column .tag').allInnerTexts()).toContain('This Computer');
    await saveScreenshot(b.page, 'conflict dialog');

    // The node's card names the transaction and its change in the edition's words.
    const aNode = dialog.locator(`g.node[data-transaction-id="${aOwn.internalId}"] circle`);
    await aNode.hover();
    const card = b.page.locator('app-transaction-tooltip');
    await expect.poll(() => card.innerText()).toMatch(/Game Result Saved[\s\S]*Game Updated/);
    await aNode.click();
    await expect.poll(() => dialog.locator('circle.selected').count()).toBe(before.length + 1);
    await saveScreenshot(b.page, 'a branch chosen');
    await dialog.locator('pel-button', { hasText: 'Resolve Conflict' }).click();
    await dialog.waitFor({ state: 'detached' });

    const aChain = [...before, aOwn.internalId];
    for (const machine of [a, b]) {
      await expect.poll(() => liveIds(machine.page), { timeout: 30_000 }).toEqual(aChain);
    }
    await expect.poll(async () => (await storedChain(a.page)).find((row) => row.internalId === bOwn.internalId)?.sync.deleted, { timeout: 30_000 }).toBe(1);
    await b.page.locator('app-discipline app-round-list').waitFor();
    await expect.poll(() => resultOf(b.page, 1)).toMatch(/5\s*:\s*7/);
    await saveScreenshot(b.page, 'b on a branch');
  }, PAGE_LOADS_TIMEOUT_MS);
});

/** The live chain the server holds for the tournament, asked with A's session. */
async function serverChainIds(): Promise<string[]> {
  const token = await a.page.evaluate(() => {
    const key = Object.keys(localStorage).find((name) => name.endsWith('.accessToken'));
    return key ? localStorage.getItem(key) : null;
  });
  const backend = syncBackend(fetchPost(syncBaseUrl(services.backendUrl, 'petanque'), () => token ?? ''));
  const answer = await backend.tournament(seed.tournamentId, []);
  return answer.newTransactions.filter((transaction) => transaction.sync.deleted === 0).map((transaction) => transaction.internalId);
}

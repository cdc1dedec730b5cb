// Two machines of one user in Chromium (two browser contexts, each its own profile) against the local
// services, a tournament seeded on the first, and what each machine and the server hold of its chain.
// The seed is built in this process over a stand-in indexed database: a test file that uses it imports
// 'fake-indexeddb/auto' first.
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { BehaviorSubject } from 'rxjs';
import { expect } from 'vitest';

import { createAccount, newDataDir, startServiceProcess, type ServiceProcess } from '../../services/testing/service-process';
import { processorWithoutOpenTournament } from '../../web/list/bench/bench-tournament';
import { TournamentDbService } from '../../web/store/event-log';
import type { StoredTransaction } from '../../web/store/transactions/transaction';
import { syncBackend, syncBaseUrl } from '../../web/sync/full-sync/sync-backend';
import { fetchPost } from '../../web/sync/testing/sync-machine';
import { waitForStart } from './app-fixture';
import { launchChromium, newContext, saveScreenshot } from './browser';
import { writeEventLog } from './event-log-seed';
import { markSessionGreeted, routeConfigToServices, storeSession } from './local-services';
import { startStaticServer, type StaticServer } from './static-server';
import type { SeededTournament } from './swiss-tournament';

export const HOST = 'petanque.localhost';

/** What two machines of one user run against: the services with the user's account, the program's server, Chromium. */
export interface TwoMachineBed {
  services: ServiceProcess;
  server: StaticServer;
  browser: Browser;
  account: Account;
  /** Screenshots of the machines (named a, b, … in their order), then everything stopped. */
  close(machines: readonly (Machine | undefined)[]): Promise<void>;
}

/** `serviceSettings` are further settings of the services' command line. */
export async function startTwoMachineBed({ serviceSettings = [] }: { serviceSettings?: string[] } = {}): Promise<TwoMachineBed> {
  const dataDir = newDataDir();
  const account = createAccount(dataDir, { username: 'organiser', email: 'organiser@example.test' });
  const services = await startServiceProcess(dataDir, undefined, { settings: serviceSettings });
  const server = await startStaticServer();
  const browser = await launchChromium();
  return {
    services,
    server,
    browser,
    account,
    async close(machines) {
      for (const [index, machine] of machines.entries()) {
        if (machine) await saveScreenshot(machine.page, `end ${String.fromCharCode(97 + index)}`).catch(() => undefined);
      }
      await browser.close();
      await server.close();
      await services.stop();
    },
  };
}

export interface Machine {
  context: BrowserContext;
  page: Page;
}

export interface ChainRecord {
  internalId: string;
  number: number;
  name: string;
  sync: { deleted: 0 | 1; machineId: string };
}

export interface Account {
  username: string;
  password: string;
  sub: string;
}

/** The seeded tournament with its list row, written by the meta processor over the seed's database. */
export async function withListRow(seeded: SeededTournament): Promise<SeededTournament> {
  const db = new TournamentDbService({ sport: 'petanque', user$: new BehaviorSubject(null), clock: { now: () => Date.now() }, machineId: () => 'e2e-machine' });
  const processor = processorWithoutOpenTournament(db, 'e2e');
  await processor.processTournamentUpdate(seeded.tournamentId);
  const tournamentMeta = (await db.listTournamentMeta()).filter((meta) => meta._id === seeded.tournamentId);
  processor.destroy();
  db.close();
  return { ...seeded, rows: { ...seeded.rows, tournamentMeta } };
}

export interface MachineOptions {
  bed: Pick<TwoMachineBed, 'browser' | 'services' | 'server' | 'account'>;
  /** The backend address the program is given; the services' own by default. */
  backendUrl?: string;
  viewport?: { width: number; height: number };
}

/** A browser profile of the user, signed in, on the tournament list. */
export async function openMachine({ bed, backendUrl, viewport }: MachineOptions): Promise<Machine> {
  const context = await newContext(bed.browser);
  await routeConfigToServices(context, bed.services, { backendUrl });
  await storeSession(context, bed.services, bed.account);
  await markSessionGreeted(context);
  const page = await context.newPage();
  if (viewport) await page.setViewportSize(viewport);
  page.setDefaultTimeout(45_000);
  await page.goto(`http://${HOST}:${bed.server.port}/list`, { waitUntil: 'domcontentloaded', timeout: 60_000 });
  await waitForStart(page);
  await page.locator('app-tournament-list').waitFor();
  return { context, page };
}

export const databaseName = (account: Account) => `pel-database-petanque-${account.sub}`;
export const listRow = (page: Page, name: string) => page.locator('tr.tournament-row', { hasText: name });
export const matchRows = (page: Page) => page.locator('app-match-row');
export const resultOf = (page: Page, row: number) => matchRows(page).nth(row).locator('pel-match-result').innerText();

/** The tournament's stored transactions in the machine's database, deleted ones too, by number. */
export function storedChain(page: Page, account: Account, tournamentId: string): Promise<ChainRecord[]> {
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
            resolve(
              rows
                .map(({ internalId, number, name, sync }) => ({ internalId, number, name, sync: { deleted: sync.deleted, machineId: sync.machineId } }))
                .sort((x, y) => x.number - y.number),
            );
          };
        };
      }),
    { name: databaseName(account), tournamentId },
  );
}

export const liveIds = async (page: Page, account: Account, tournamentId: string) =>
  (await storedChain(page, account, tournamentId)).filter((row) => row.sync.deleted === 0).map((row) => row.internalId);

/**
 * Seeds the tournament on A, whose next connection sends it to the server, and opens B, which fetches
 * it: both machines hold the same chain.
 */
export async function seedOnBoth(a: Machine, openB: () => Promise<Machine>, account: Account, seed: SeededTournament): Promise<Machine> {
  await writeEventLog(a.page, { ...seed.rows, databaseName: databaseName(account) });
  await a.page.reload();
  await listRow(a.page, 'Spring Swiss').waitFor();
  const b = await openB();
  await listRow(b.page, 'Spring Swiss').waitFor({ timeout: 60_000 });
  const expected = await liveIds(a.page, account, seed.tournamentId);
  await expect.poll(() => liveIds(b.page, account, seed.tournamentId), { timeout: 30_000 }).toEqual(expected);
  return b;
}

/** Opens the seeded discipline on a machine and waits for its first round's matches. */
export async function openTournament(machine: Machine, seed: SeededTournament, matches: number): Promise<void> {
  await machine.page.goto(new URL(`/${seed.tournamentId}/${seed.disciplineId}/${seed.stageId}/main`, machine.page.url()).href);
  await machine.page.locator('app-discipline app-round-list').waitFor();
  await expect.poll(() => matchRows(machine.page).count()).toBe(matches);
}

/** The access token a machine holds now. */
export const accessTokenOf = (machine: Machine) =>
  machine.page.evaluate(() => {
    const key = Object.keys(localStorage).find((name) => name.endsWith('.accessToken'));
    return (key && localStorage.getItem(key)) || '';
  });

/** Every transaction the server holds for the tournament, deleted ones too, asked with an access token of the user. */
export async function serverChain(services: ServiceProcess, token: string, tournamentId: string): Promise<StoredTransaction[]> {
  const backend = syncBackend(fetchPost(syncBaseUrl(services.backendUrl, 'petanque'), () => token));
  return (await backend.tournament(tournamentId, [])).newTransactions;
}

/** The live chain the server holds for the tournament. */
export async function serverChainIds(services: ServiceProcess, token: string, tournamentId: string): Promise<string[]> {
  const chain = await serverChain(services, token, tournamentId);
  return chain.filter((transaction) => transaction.sync.deleted === 0).map((transaction) => transaction.internalId);
}

// Two machines of one user in Chromium: each a browser context of its own, signed in to the local
// services, with the seeded tournament in its event log and synchronised through the backend.
// The seed is built in this process over a stand-in indexed database (`fake-indexeddb/auto` must be
// loaded by the test file before the store).
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { BehaviorSubject } from 'rxjs';

import { createAccount, newDataDir, startServiceProcess, type ServiceProcess } from '../../services/testing/service-process';
import { processorWithoutOpenTournament } from '../../web/list/bench/bench-tournament';
import { TournamentDbService } from '../../web/store/event-log';
import type { StoredTransaction } from '../../web/store/transactions/transaction';
import { syncBackend, syncBaseUrl } from '../../web/sync/full-sync/sync-backend';
import { fetchPost } from '../../web/sync/testing/sync-machine';
import { waitForStart } from './app-fixture';
import { launchChromium, newContext } from './browser';
import { routeConfigToServices, storeSession } from './local-services';
import { startStaticServer, type StaticServer } from './static-server';
import { runningSwissTournament, type SeededTournament } from './swiss-tournament';

export const HOST = 'petanque.localhost';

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

export interface TwoMachineWorld {
  services: ServiceProcess;
  browser: Browser;
  server: StaticServer;
  port: number;
  account: { username: string; password: string; sub: string };
  seed: SeededTournament;
}

/** The services with one account, the program's server, Chromium, and a running swiss tournament of the petanque edition. */
export async function startWorld(tournamentId: string): Promise<TwoMachineWorld> {
  const dataDir = newDataDir();
  const account = createAccount(dataDir, { username: 'organiser', email: 'organiser@example.test' });
  const services = await startServiceProcess(dataDir);
  const server = await startStaticServer();
  const browser = await launchChromium();
  const seed = await withListRow(await runningSwissTournament(tournamentId, 'petanque'));
  return { services, browser, server, port: server.port, account, seed };
}

export async function stopWorld(world: TwoMachineWorld | undefined): Promise<void> {
  await world?.browser.close();
  await world?.server.close();
  await world?.services.stop();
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

/** A browser profile of the user, signed in, on the tournament list. */
export async function openMachine(world: TwoMachineWorld): Promise<Machine> {
  const context = await newContext(world.browser);
  await routeConfigToServices(context, world.services);
  await storeSession(context, world.services, world.account);
  const page = await context.newPage();
  page.setDefaultTimeout(45_000);
  await page.goto(`http://${HOST}:${world.port}/list`, { waitUntil: 'domcontentloaded', timeout: 60_000 });
  await waitForStart(page);
  await page.locator('app-tournament-list').waitFor();
  return { context, page };
}

export const databaseName = (world: TwoMachineWorld) => `pel-database-petanque-${world.account.sub}`;

/** The tournament's stored transactions in the machine's database, deleted ones too, by number. */
export function storedChain(world: TwoMachineWorld, page: Page): Promise<ChainRecord[]> {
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
    { name: databaseName(world), tournamentId: world.seed.tournamentId },
  );
}

export const liveIds = async (world: TwoMachineWorld, page: Page) =>
  (await storedChain(world, page)).filter((row) => row.sync.deleted === 0).map((row) => row.internalId);

/** Every transaction the server holds for the tournament, deleted ones too, asked with the machine's session. */
export async function serverChain(world: TwoMachineWorld, machine: Machine): Promise<StoredTransaction[]> {
  const token = await machine.page.evaluate(() => {
    const key = Object.keys(localStorage).find((name) => name.endsWith('.accessToken'));
    return key ? localStorage.getItem(key) : null;
  });
  const backend = syncBackend(fetchPost(syncBaseUrl(world.services.backendUrl, 'petanque'), () => token ?? ''));
  return (await backend.tournament(world.seed.tournamentId, [])).newTransactions;
}

export const serverLiveIds = async (world: TwoMachineWorld, machine: Machine) =>
  (await serverChain(world, machine)).filter((transaction) => transaction.sync.deleted === 0).map((transaction) => transaction.internalId);

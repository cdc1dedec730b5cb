// Benchmark of opening a long tournament in Debian's Chromium (a script, not a test): a season's
// league of about 50,000 transactions in the signed-in user's event log, opened by the address of
// its discipline page until the workspace shows the discipline. Beside each open, in the same page, its floor: one read
// of the chain from the page's IndexedDB and `JSON.parse` of it. Prints the ratio of the medians,
// and how often each open read the whole chain.
// Run after `npx ng build`: npx tsx e2e/bench/open-bench.ts [transactions]
import type { Page } from 'playwright-core';

import { launchChromium, newContext, saveScreenshot } from '../support/browser';
import { writeEventLog } from '../support/event-log-seed';
import { leagueTournament } from '../support/league-tournament';
import { inUserDatabase, routeIdentity, startServicesWithAccount, storeSession } from '../support/signed-in';
import { startStaticServer } from '../support/static-server';
import { machineLoad, median } from './bare-floor';

const TRANSACTIONS = Number(process.argv[2] ?? 50_000);
const RUNS = 5;
const AIM = 3;
const SETTLE_MS = 1500;
/** A read of at least this many transactions is a read of the whole chain. */
const WHOLE_CHAIN = Math.floor(TRANSACTIONS / 2);

const ms = (value: number) => `${Math.round(value)} ms`;

interface ChainWindow {
  chainReads: { records: number; stack: string }[];
  floorReading?: boolean;
}

/** In the page, before its scripts: records every read of the event log's transactions and its size. */
function countChainReads(): void {
  const target = window as unknown as ChainWindow;
  target.chainReads = [];
  const follow = <T extends IDBObjectStore | IDBIndex>(prototype: T, store: (source: T) => IDBObjectStore) => {
    const getAll = prototype.getAll;
    prototype.getAll = function (this: T, ...args: Parameters<T['getAll']>) {
      const request = getAll.apply(this, args as never) as IDBRequest<unknown[]>;
      if (store(this).name === 'tournamentTransactions' && !target.floorReading) {
        const stack = new Error().stack ?? '';
        request.addEventListener('success', () => target.chainReads.push({ records: request.result.length, stack }));
      }
      return request;
    } as T['getAll'];
  };
  follow(IDBObjectStore.prototype, (source) => source);
  follow(IDBIndex.prototype, (source) => source.objectStore);
}

/** In the page: one read of the tournament's live chain from the application's database, and its parse. */
async function chainFloor({ databaseName, tournamentId }: { databaseName: string; tournamentId: string }) {
  const target = window as unknown as ChainWindow;
  const request = <T>(make: () => IDBRequest<T>) =>
    new Promise<T>((resolve, reject) => {
      const pending = make();
      pending.onsuccess = () => resolve(pending.result);
      pending.onerror = () => reject(pending.error);
    });
  const database = await request(() => indexedDB.open(databaseName) as IDBRequest<IDBDatabase>);
  target.floorReading = true;
  try {
    const index = database.transaction('tournamentTransactions').objectStore('tournamentTransactions').index('[tournamentId+sync.deleted+number]');
    const started = performance.now();
    const rows = await request(() => index.getAll(IDBKeyRange.bound([tournamentId, 0, -Infinity], [tournamentId, 0, Infinity])));
    const read = performance.now() - started;
    const text = JSON.stringify(rows);
    const parsing = performance.now();
    const parsed = JSON.parse(text) as unknown[];
    return { ms: read + performance.now() - parsing, records: parsed.length };
  } finally {
    target.floorReading = false;
    database.close();
  }
}

/** The tournament's workspace shows its discipline in the sidebar. */
async function workspaceShown(page: Page): Promise<void> {
  try {
    await page.locator('app-sidebar-highlight-item.discipline-item').first().waitFor();
  } catch (error) {
    console.error(`not shown; see ${await saveScreenshot(page, '-open-bench')} at ${page.url()}`);
    throw error;
  }
}

async function chainReads(page: Page): Promise<ChainWindow['chainReads']> {
  return page.evaluate(() => (window as unknown as ChainWindow).chainReads.filter((read) => read.records > 0));
}

async function main(): Promise<void> {
  console.log(`Seeding a league of ${TRANSACTIONS} transactions …`);
  const seed = await leagueTournament('bench-league', TRANSACTIONS);
  const session = await startServicesWithAccount();
  const server = await startStaticServer();
  const browser = await launchChromium();
  try {
    const context = await newContext(browser);
    const page = await context.newPage();
    page.setDefaultTimeout(120_000);
    // tsx names the functions it compiles with a helper; the functions run in the page need it there too.
    await page.addInitScript('window.__name = (target) => target');
    await page.addInitScript(countChainReads);
    await page.goto(`${server.origin}/pel-components`, { waitUntil: 'domcontentloaded' });
    await page.locator('#startscreen').waitFor({ state: 'detached' });
    await routeIdentity(page, session.services);
    await storeSession(page, session.storage);
    const rows = inUserDatabase(seed.rows, session);
    await writeEventLog(page, rows);
    const address = `${server.origin}/${seed.tournamentId}/${seed.disciplineId}/${seed.stageId}/main`;
    const where = { databaseName: rows.databaseName, tournamentId: seed.tournamentId };

    const opens: number[] = [];
    const floors: number[] = [];
    const readsPerOpen: number[][] = [];
    let stacks: string[] = [];
    for (let run = 0; run < RUNS; run++) {
      await page.goto('about:blank');
      const started = Date.now();
      await page.goto(address, { waitUntil: 'commit' });
      await workspaceShown(page);
      opens.push(Date.now() - started);
      // Reads that follow the shown workspace (a synchronisation, say) belong to the open as well.
      await page.waitForTimeout(SETTLE_MS);
      const reads = await chainReads(page);
      readsPerOpen.push(reads.filter((read) => read.records >= WHOLE_CHAIN).map((read) => read.records));
      stacks = reads.filter((read) => read.records >= WHOLE_CHAIN).map((read) => read.stack);
      const floor = await page.evaluate(chainFloor, where);
      if (floor.records !== seed.transactions) throw new Error(`the floor read ${floor.records} of ${seed.transactions} transactions`);
      floors.push(floor.ms);
    }

    const ratio = median(opens) / Math.max(median(floors), 1);
    const once = readsPerOpen.every((reads) => reads.length === 1);
    console.log(`A league of ${seed.transactions} transactions opened by its address to its workspace (${machineLoad()}):`);
    console.log(`  open: median ${ms(median(opens))}, floor (one read of the chain from IndexedDB and JSON.parse, same page) ${ms(median(floors))}, ratio ${ratio.toFixed(1)} (aim ≤ ${AIM}${ratio <= AIM ? ', met' : ', not met'})`);
    console.log(`  ours ${opens.map(ms).join(', ')}; floor ${floors.map(ms).join(', ')}`);
    console.log(`  reads of the whole chain per open: ${readsPerOpen.map((reads) => reads.length).join(', ')} (aim 1${once ? ', met' : ', not met'})`);
    if (!once) console.log(`  where the last open read it:\n${stacks.map((stack) => stack.split('\n').slice(1, 6).join('\n')).join('\n  --\n')}`);
  } finally {
    await browser.close();
    await server.close();
    await session.services.stop();
  }
}

await main();

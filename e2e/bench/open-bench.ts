// Benchmark of opening a long tournament in Debian's Chromium (a script, not a test): a season's
// league of about 50,000 transactions in the signed-in user's event log, opened until the workspace
// shows the discipline, two ways, each beside its floor of one read of the chain from the page's
// IndexedDB and `JSON.parse` of it, in the same page:
// - by the address of its discipline page, a cold start, beside a cold floor: a page of the same
//   origin loaded afresh, without the application, opens the database, reads and parses;
// - from the tournament list, the application's own navigation in the started page, beside the
//   floor read in that started page, from the database the application holds open.
// Prints the ratios of the medians, and how often each open read the whole chain.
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

/**
 * In the page, before its scripts: records every read of the event log's transactions, by `getAll`
 * or by a cursor, and how many records it gave.
 */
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
    const openCursor = prototype.openCursor;
    prototype.openCursor = function (this: T, ...args: Parameters<T['openCursor']>) {
      const request = openCursor.apply(this, args as never) as IDBRequest<IDBCursorWithValue | null>;
      if (store(this).name === 'tournamentTransactions' && !target.floorReading) {
        const read = { records: 0, stack: new Error().stack ?? '' };
        target.chainReads.push(read);
        request.addEventListener('success', () => {
          if (request.result) read.records++;
        });
      }
      return request;
    } as T['openCursor'];
  };
  follow(IDBObjectStore.prototype, (source) => source);
  follow(IDBIndex.prototype, (source) => source.objectStore);
}

interface FloorWhere {
  databaseName: string;
  tournamentId: string;
  /** The opening of the database counts too: a cold start opens it. */
  withOpening: boolean;
}

/** In the page: one read of the tournament's live chain from the application's database, and its parse. */
async function chainFloor({ databaseName, tournamentId, withOpening }: FloorWhere) {
  const target = window as unknown as ChainWindow;
  const request = <T>(make: () => IDBRequest<T>) =>
    new Promise<T>((resolve, reject) => {
      const pending = make();
      pending.onsuccess = () => resolve(pending.result);
      pending.onerror = () => reject(pending.error);
    });
  const opening = performance.now();
  const database = await request(() => indexedDB.open(databaseName) as IDBRequest<IDBDatabase>);
  target.floorReading = true;
  try {
    const index = database.transaction('tournamentTransactions').objectStore('tournamentTransactions').index('[tournamentId+sync.deleted+number]');
    const started = withOpening ? opening : performance.now();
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

/** The reads of the whole chain since the last call. */
async function wholeChainReads(page: Page): Promise<ChainWindow['chainReads']> {
  return page.evaluate((whole) => {
    const target = window as unknown as ChainWindow;
    const reads = target.chainReads.filter((read) => read.records >= whole);
    target.chainReads = [];
    return reads;
  }, WHOLE_CHAIN);
}

async function navigateInApp(page: Page, path: string): Promise<void> {
  await page.evaluate((to) => {
    history.pushState(null, '', to);
    dispatchEvent(new PopStateEvent('popstate', { state: null }));
  }, path);
}

/** One way of opening: the times of the opens and their floors, and the whole-chain reads of each open. */
class OpenFigures {
  readonly opens: number[] = [];
  readonly floors: number[] = [];
  readonly reads: number[] = [];
  stacks: string[] = [];

  constructor(
    private readonly name: string,
    private readonly floorName: string,
  ) {}

  add(open: number, reads: ChainWindow['chainReads']): void {
    this.opens.push(open);
    this.reads.push(reads.length);
    if (reads.length !== 1) this.stacks = reads.map((read) => read.stack);
  }

  print(): void {
    const ratio = median(this.opens) / Math.max(median(this.floors), 1);
    const once = this.reads.every((count) => count === 1);
    console.log(`  ${this.name}: median ${ms(median(this.opens))}, ${this.floorName} ${ms(median(this.floors))}, ratio ${ratio.toFixed(1)} (aim ≤ ${AIM}${ratio <= AIM ? ', met' : ', not met'})`);
    console.log(`    ours ${this.opens.map(ms).join(', ')}; floor ${this.floors.map(ms).join(', ')}`);
    console.log(`    reads of the whole chain per open: ${this.reads.join(', ')} (aim 1${once ? ', met' : ', not met'})`);
    if (!once) console.log(`    where an open read it otherwise than once:\n${this.stacks.map((stack) => stack.split('\n').slice(1, 6).join('\n')).join('\n  --\n')}`);
  }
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
    const path = `/${seed.tournamentId}/${seed.disciplineId}/${seed.stageId}/main`;
    const where = { databaseName: rows.databaseName, tournamentId: seed.tournamentId };
    const floorOf = async (withOpening: boolean) => {
      const floor = await page.evaluate(chainFloor, { ...where, withOpening });
      if (floor.records !== seed.transactions) throw new Error(`the floor read ${floor.records} of ${seed.transactions} transactions`);
      return floor.ms;
    };

    // A page of the origin without the application's scripts: nothing has opened the database there.
    const barePage = `${server.origin}/bench-bare-page`;
    await page.route(barePage, (route) => route.fulfill({ contentType: 'text/html', body: '<!doctype html><title>bare</title>' }));
    const byAddress = new OpenFigures('by its address, a cold start', 'cold floor (a fresh page of the origin opens the database, reads the chain, JSON.parse)');
    const fromList = new OpenFigures('from the list, in the started application', 'floor in the started page (one read of the chain, JSON.parse)');
    for (let run = 0; run < RUNS; run++) {
      await page.goto('about:blank');
      await page.goto(barePage);
      byAddress.floors.push(await floorOf(true));

      await page.goto('about:blank');
      const started = Date.now();
      await page.goto(`${server.origin}${path}`, { waitUntil: 'commit' });
      await workspaceShown(page);
      const opened = Date.now() - started;
      // Reads that follow the shown workspace (a synchronisation, say) belong to the open as well.
      await page.waitForTimeout(SETTLE_MS);
      byAddress.add(opened, await wholeChainReads(page));

      await navigateInApp(page, '/list');
      await page.locator('app-tournament-list').waitFor();
      await page.waitForTimeout(SETTLE_MS);
      fromList.floors.push(await floorOf(false));
      await wholeChainReads(page);
      const navigated = Date.now();
      await navigateInApp(page, path);
      await workspaceShown(page);
      const shown = Date.now() - navigated;
      await page.waitForTimeout(SETTLE_MS);
      fromList.add(shown, await wholeChainReads(page));
    }

    console.log(`A league of ${seed.transactions} transactions opened to its workspace (${machineLoad()}):`);
    byAddress.print();
    fromList.print();
  } finally {
    await browser.close();
    await server.close();
    await session.services.stop();
  }
}

await main();

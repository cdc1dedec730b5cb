// List page benchmark: `npm run bench:list-render [-- tournaments]` (default 500), after `npx ng build`.
// Starts the local services and the browser build on loopback, signs a user in, stores the list
// rows of that many tournaments in the user's event-log database, and measures in Debian's
// Chromium the time from navigation to the list holding every row with the screen filled by drawn
// rows (the list draws only the rows on screen; the others are drawn as they scroll in), beside a
// bare page that reads as many rows from its indexed database and draws them all. Prints JSON.
import type { Page } from 'playwright-core';

import { startLocalServices, restoreSession, sessionStorageOf } from '../support/local-services';
import { launchChromium, newContext } from '../support/browser';
import { startStaticServer } from '../support/static-server';
import { storedTournament, storeInPage } from '../support/stored-tournaments';
import { machineLoad, median, ratioLine, startBareFloor } from './bare-floor';

const TOURNAMENTS = Number(process.argv[2] ?? 500);
const RUNS = 3;

/** In the page: the table holds `count` rows, and all are drawn or those drawn reach the bottom of its viewport. */
function screenFilled(count: number): boolean {
  const table = document.querySelector('app-tournament-table');
  const viewport = table?.querySelector('cdk-virtual-scroll-viewport');
  const rows = table?.querySelectorAll('tr.tournament-row');
  if (!viewport || !rows?.length || table!.getAttribute('data-rows') !== String(count)) return false;
  return rows.length === count || rows[rows.length - 1]!.getBoundingClientRect().bottom >= viewport.getBoundingClientRect().bottom;
}

/** Scrolls the list to its end: the time until the oldest tournament's row is drawn. */
async function scrollToLastRow(page: Page): Promise<number> {
  const started = Date.now();
  await page.locator('app-tournament-table cdk-virtual-scroll-viewport').evaluate((viewport) => viewport.scrollTo({ top: viewport.scrollHeight }));
  await page.locator('tr.tournament-row', { hasText: 'Cup 0' }).waitFor({ timeout: 30_000 });
  return Date.now() - started;
}

async function main(): Promise<void> {
  const services = await startLocalServices({ accounts: [{ username: 'bench', email: 'bench@example.test' }] });
  const server = await startStaticServer();
  const browser = await launchChromium();
  try {
    const [account] = services.accounts;
    const session = await sessionStorageOf(account!);
    const page = await (await newContext(browser)).newPage();
    await page.goto(`http://petanque.localhost:${server.port}/list`);
    await page.locator('#startscreen').waitFor({ state: 'detached', timeout: 30_000 });
    await restoreSession(page, session);
    await page.locator('app-tournament-list').waitFor({ timeout: 30_000 });

    const template = await storedTournament('Bench Cup', '2026-06-01T09:00:00.000Z');
    const rows = Array.from({ length: TOURNAMENTS }, (_, index) => ({
      meta: { ...template.meta, _id: `pel:bench${index}`, name: `Cup ${index}`, startTime: new Date(Date.UTC(2026, 0, 1 + index)) },
      transactions: [],
    }));
    await storeInPage(page, account!.sub, rows);
    await page.locator('app-tournament-list').waitFor();

    const floor = await startBareFloor();
    const floors: number[] = [];
    const renders: number[] = [];
    let pageShownMs = 0;
    for (let run = 0; run < RUNS; run++) {
      floors.push(await floor.measure(page, { records: rows.map((row) => row.meta), source: 'indexeddb', tables: [TOURNAMENTS] }));
      const started = Date.now();
      await page.goto(`http://petanque.localhost:${server.port}/list`);
      await page.locator('app-tournament-list').waitFor({ timeout: 120_000 });
      pageShownMs = Date.now() - started;
      await page.waitForFunction(screenFilled, TOURNAMENTS, { timeout: 120_000 });
      renders.push(Date.now() - started);
    }
    await floor.close();
    const lastRowShown = await scrollToLastRow(page);
    const timing = await page.evaluate(() => {
      const navigation = performance.getEntriesByType('navigation')[0] as PerformanceNavigationTiming | undefined;
      return { domContentLoadedMs: Math.round(navigation?.domContentLoadedEventEnd ?? 0) };
    });
    const renderedMs = renders.at(-1)!;
    console.log(
      JSON.stringify(
        {
          tournaments: TOURNAMENTS,
          navigationToRowsRenderedMs: median(renders),
          bareFloorMs: median(floors),
          listPageToRowsMs: renderedMs - pageShownMs,
          ...timing,
          lastRowShownAfterScrollMs: lastRowShown,
          ratio: ratioLine('list', renders, floors, 3),
          machine: machineLoad(),
        },
        null,
        2,
      ),
    );
  } finally {
    await browser.close();
    await server.close();
    await services.stop();
  }
}

await main();

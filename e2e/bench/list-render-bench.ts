// List page benchmark: `npm run bench:list-render [-- tournaments]` (default 500), after `npx ng build`.
// Starts the local services and the browser build on loopback, signs a user in and stores the list
// rows of that many tournaments in the user's event-log database. Its figure is the list opened
// through the application's own navigation, the application already started: a click on the
// player database's sidebar item for the tournaments → the list holding every row with the screen
// filled by drawn rows (the list draws only the rows on screen; the others are drawn as they
// scroll in). Its floor is a bare Angular page, itself started, whose own navigation reads as many
// rows from its indexed database and draws them all, as the discipline page's benchmark sets its
// navigation against. The full start (address entered → the same screen) is set against the same
// bare page loaded from its address, with the steps of the start as the application marks them:
// both served as the edition's static host serves them, once with what the browser kept from the
// starts before (as an organiser starts every day) and once as a first visit, nothing kept.
// Page routes would turn the browser's cache off, so nothing is intercepted (see bench-browser.ts).
import type { Page } from 'playwright-core';

import { editionConfigOfServices, restoreSession } from '../support/local-services';
import { startServicesWithAccount } from '../support/signed-in';
import { startStaticServer } from '../support/static-server';
import { storedTournament, storeInPage } from '../support/stored-tournaments';
import { machineLoad, ratioLine, startBareFloor } from './bare-floor';
import { forgetCache, launchBenchBrowser, newBenchContext } from './bench-browser';
import { startBreakdown, startMarks } from './start-steps';

const TOURNAMENTS = Number(process.argv[2] ?? 500);
const RUNS = 5;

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

/**
 * Address entered → the list's screen filled, with the marks of that start. As for the bare page,
 * leaving the page before is no part of it, and the screen is watched at every frame.
 */
async function fullStart(page: Page, url: string, { firstVisit = false } = {}): Promise<{ ms: number; marks: Record<string, number> }> {
  await page.goto('about:blank');
  if (firstVisit) await forgetCache(page);
  const started = Date.now();
  await page.goto(url, { waitUntil: 'commit' });
  await page.waitForFunction(screenFilled, TOURNAMENTS, { timeout: 120_000, polling: 'raf' });
  const ms = Date.now() - started;
  return { ms, marks: await startMarks(page) };
}

/** From the list to the player database and back by the sidebar: the time of the way back. */
async function inAppNavigation(page: Page): Promise<number> {
  await page.locator('app-tournament-list app-sidebar-item[icon="badge"]').click();
  await page.locator('app-player-db').waitFor({ timeout: 60_000 });
  await page.locator('app-tournament-list').waitFor({ state: 'detached' });
  const item = page.locator('app-player-db [data-test="sidebar-tournaments"]');
  await item.waitFor();
  const started = Date.now();
  await item.click();
  await page.waitForFunction(screenFilled, TOURNAMENTS, { timeout: 120_000, polling: 'raf' });
  return Date.now() - started;
}

/** One kind of full start: ours and the bare page's, alternated, with the marks of ours. */
const startFigures = () => ({ ours: [] as number[], floors: [] as number[], marks: [] as Record<string, number>[] });

async function main(): Promise<void> {
  // On free ports, the edition configuration pointed at them.
  const session = await startServicesWithAccount({ username: 'bench', email: 'bench@example.test' });
  const server = await startStaticServer({ caching: 'hosting', editionConfig: editionConfigOfServices(session.services) });
  const browser = await launchBenchBrowser();
  try {
    const context = await newBenchContext(browser);
    const page = await context.newPage();
    const listUrl = `http://petanque.localhost:${server.port}/list`;
    await page.goto(listUrl);
    await page.locator('#startscreen').waitFor({ state: 'detached', timeout: 30_000 });
    await restoreSession(page, session.storage);
    await page.locator('app-tournament-list').waitFor({ timeout: 30_000 });

    const template = await storedTournament('Bench Cup', '2026-06-01T09:00:00.000Z');
    const rows = Array.from({ length: TOURNAMENTS }, (_, index) => ({
      meta: { ...template.meta, _id: `pel:bench${index}`, name: `Cup ${index}`, startTime: new Date(Date.UTC(2026, 0, 1 + index)) },
      transactions: [],
    }));
    await storeInPage(page, session.userId, rows);
    await page.locator('app-tournament-list').waitFor();
    // The welcome dialog of a new session would stand over the sidebar.
    await page.evaluate(() => sessionStorage.setItem('pel-welcome-dialog-checked', 'true'));

    const floor = await startBareFloor({ caching: 'hosting' });
    const bare = { records: rows.map((row) => row.meta), source: 'indexeddb', tables: [TOURNAMENTS] } as const;
    const starts = startFigures();
    const firstVisits = startFigures();
    const startedFloors: number[] = [];
    const navigations: number[] = [];
    // What the browser keeps is kept by a first start of each.
    await floor.measure(page, bare);
    await fullStart(page, listUrl);
    for (let run = 0; run < RUNS; run++) {
      startedFloors.push(await floor.measureStarted(page, bare));
      // Each start is entered from the other side's page, so that both begin in a renderer of their own.
      for (const [figures, firstVisit] of [[firstVisits, true], [starts, false]] as const) {
        const start = await fullStart(page, listUrl, { firstVisit });
        figures.ours.push(start.ms);
        figures.marks.push(start.marks);
        figures.floors.push(await floor.measure(page, bare, { firstVisit }));
      }
      await page.goto(listUrl);
      await page.locator('app-tournament-list').waitFor();
      navigations.push(await inAppNavigation(page));
    }
    await floor.close();
    const lastRowShown = await scrollToLastRow(page);
    console.log(`Tournament list, ${TOURNAMENTS} tournaments, ${RUNS} runs (${machineLoad()}):`);
    console.log(`  ${ratioLine('sidebar click → list screen filled, against the started bare page navigating itself', navigations, startedFloors, 3)}`);
    console.log(`  runs: ours ${navigations.join(', ')} ms; bare Angular page ${startedFloors.join(', ')} ms`);
    for (const [name, figures] of [
      ['address entered → list screen filled (a full start, the browser keeping what the host lets it keep), against the bare page from its address', starts],
      ['the same start on a first visit (nothing kept)', firstVisits],
    ] as const) {
      console.log(`  ${ratioLine(name, figures.ours, figures.floors, 3)}`);
      console.log(`    runs: ours ${figures.ours.join(', ')} ms; bare Angular page ${figures.floors.join(', ')} ms; its steps, median ms from the navigation: ${startBreakdown(figures.marks)}`);
    }
    console.log(`  scrolled to the end → the last row drawn: ${lastRowShown} ms`);
  } finally {
    await browser.close();
    await server.close();
    await session.services.stop();
  }
}

await main();

// Benchmark of the discipline page in Debian's Chromium (a script, not a test): swiss tournaments
// of 256 and of 1,000 entries in round 5. Prints the time from the application's own navigation
// (started, on the tournament list) to the discipline page with its screen filled by drawn match
// rows and standings rows, the tournament loaded anew from the event-log database, beside a bare
// page, itself started, whose own navigation fetches and parses the same transaction log and draws
// as many rows; the full load of the address beside the bare page loaded from its address (both
// served as the edition's static host serves them: with what the browser kept from the starts
// before, and as a first visit with nothing kept; see bench-browser.ts); the
// forced layouts while the page is built; the time from confirming a result in the dialog to the
// standings showing the new order, and that time at 1,000 entries over the one at 256.
// Run after `npx ng build`: npx tsx e2e/bench/workspace-bench.ts
import type { Browser, Page } from 'playwright-core';

import { TRANSACTION_CLOSE_DELAY_MS } from '../../web/store/transactions/change-handler';
import { NO_BACKEND } from '../support/check-in-tournament';
import { machineLoad, median, ratioLine, startBareFloor } from './bare-floor';
import { forgetCache, launchBenchBrowser, newBenchContext } from './bench-browser';
import { startBreakdown, startMarks } from './start-steps';
import { writeEventLog } from '../support/event-log-seed';
import { inUserDatabase, startServicesWithAccount, storeSession } from '../support/signed-in';
import { startStaticServer } from '../support/static-server';
import { swissTournamentInRound } from '../support/swiss-tournament';

interface Timing {
  /** From the Enter key to the dialog's removal. */
  dialogClosed: number;
  /** From the Enter key to the standings drawn in their new order. */
  standings: number;
}

/** The club's large field and a regional open's: result → standings at the second within 1.5× the first. */
const SIZES = [256, 1000] as const;
const PLAYED_ROUNDS = 4;
const RUNS = 5;
const RESULT_GROWTH_AIM = 1.5;

const ms = (value: number) => `${Math.round(value)} ms`;

interface SizeFigures {
  entries: number;
  confirmations: number[];
}

async function main(): Promise<void> {
  const session = await startServicesWithAccount();
  const server = await startStaticServer({ caching: 'hosting', editionConfig: signInOnly(session.services.identityUrl) });
  const browser = await launchBenchBrowser();
  const floor = await startBareFloor({ caching: 'hosting' });
  try {
    const figures: SizeFigures[] = [];
    for (const entries of SIZES) figures.push(await measureSize(entries, { session, server, browser, floor }));
    const [club, open] = figures.map((size) => median(size.confirmations)) as [number, number];
    const growth = open / club;
    console.log(
      `Result → standings at ${SIZES[1]} entries over ${SIZES[0]}: ${ms(open)} / ${ms(club)} = ${growth.toFixed(2)} ` +
        `(aim ≤ ${RESULT_GROWTH_AIM}${growth <= RESULT_GROWTH_AIM ? ', met' : ', not met'}; ${machineLoad()})`,
    );
  } finally {
    await floor.close();
    await browser.close();
    await server.close();
    await session.services.stop();
  }
}

/** Sign-in at the benchmark's identity service; no sync and no user documents, as nothing listens at their ports. */
function signInOnly(identityUrl: string): (text: string) => string {
  return (text) => {
    const config = JSON.parse(text) as Record<string, any>;
    const nowhere = (url: string) => ({ development: url, production: url });
    config['backendUrl'] = nowhere(`${NO_BACKEND}/v1`);
    config['socketUrl'] = nowhere('ws://127.0.0.1:9');
    config['couchDb'] = nowhere(NO_BACKEND);
    config['awsConfig'].Auth.endpoint = identityUrl;
    return JSON.stringify(config);
  };
}

interface Setting {
  session: Awaited<ReturnType<typeof startServicesWithAccount>>;
  server: Awaited<ReturnType<typeof startStaticServer>>;
  browser: Browser;
  floor: Awaited<ReturnType<typeof startBareFloor>>;
}

async function measureSize(entries: number, { session, server, browser, floor }: Setting): Promise<SizeFigures> {
  console.log(`Seeding a swiss tournament of ${entries} entries with ${PLAYED_ROUNDS} rounds played …`);
  const seed = await swissTournamentInRound(`bench-swiss-${entries}`, entries, PLAYED_ROUNDS);
  /** Every round drawn so far: four played and the open fifth. */
  const matchRows = (entries / 2) * (PLAYED_ROUNDS + 1);
  const context = await newBenchContext(browser);
  try {
    const page = await context.newPage();
    page.setDefaultTimeout(60_000);
    // tsx names the functions it compiles with a helper; the functions run in the page need it there too.
    await page.addInitScript('window.__name = (target) => target');
    await page.goto(`${server.origin}/pel-components`, { waitUntil: 'domcontentloaded' });
    await page.locator('#startscreen').waitFor({ state: 'detached' });
    await storeSession(page, session.storage);
    await writeEventLog(page, inUserDatabase(seed.rows, session));
    const path = `/${seed.tournamentId}/${seed.disciplineId}/${seed.stageId}/main`;

    const starts = { ours: [] as number[], floors: [] as number[], marks: [] as Record<string, number>[] };
    const firstVisits = { ours: [] as number[], floors: [] as number[], marks: [] as Record<string, number>[] };
    const navigations: number[] = [];
    const startedFloors: number[] = [];
    const bare = { records: seed.rows.tournamentTransactions, source: 'fetch', tables: [matchRows, entries] } as const;
    /** Address entered → the screen filled; leaving the page before is no part of it, as for the bare page. */
    const fullStart = async ({ firstVisit }: { firstVisit: boolean }) => {
      await page.goto('about:blank');
      if (firstVisit) await forgetCache(page);
      const started = Date.now();
      await page.goto(`${server.origin}${path}`, { waitUntil: 'commit' });
      await page.waitForFunction(screenFilled, undefined, { polling: 'raf' });
      return { ms: Date.now() - started, marks: await startMarks(page) };
    };
    // What the browser keeps is kept by a first start of each.
    await floor.measure(page, bare);
    await fullStart({ firstVisit: false });
    for (let run = 0; run < RUNS; run++) {
      startedFloors.push(await floor.measureStarted(page, bare));
      // Each start is entered from the other side's page, so that both begin in a renderer of their own.
      for (const [figures, firstVisit] of [[firstVisits, true], [starts, false]] as const) {
        const start = await fullStart({ firstVisit });
        figures.ours.push(start.ms);
        figures.marks.push(start.marks);
        figures.floors.push(await floor.measure(page, bare, { firstVisit }));
      }
      await page.goto(`${server.origin}${path}`);
      await page.waitForFunction(screenFilled, undefined, { polling: 'raf' });
      await navigateInApp(page, '/list');
      await page.locator('app-tournament-list').waitFor();
      const started = Date.now();
      await navigateInApp(page, path);
      await page.waitForFunction(screenFilled, undefined, { polling: 'raf' });
      navigations.push(Date.now() - started);
    }
    const forced = await forcedLayoutsOfNavigation(browser, page, path);

    const confirmations: number[] = [];
    const dialogCloses: number[] = [];
    for (let run = 0; run < RUNS; run++) {
      const row = await openRowWhoseRightSideIsBehind(page);
      await page.locator('app-match-row').nth(row).locator('button.centre').click();
      await page.waitForFunction(() => document.activeElement?.matches('app-points-input-dialog .side.left'));
      await page.keyboard.type('3');
      await page.evaluate(watchStandingsAfterEnter);
      await page.keyboard.press('Enter');
      const timing = await page.evaluate(() => (window as unknown as { standingsReordered: Promise<Timing> }).standingsReordered);
      confirmations.push(timing.standings);
      dialogCloses.push(timing.dialogClosed);
      await page.locator('app-points-input-dialog').waitFor({ state: 'detached' });
    }

    console.log(`${entries} entries. Discipline page, the app's navigation from the tournament list to the screen filled with drawn match and standings rows (${machineLoad()}):`);
    console.log(`  ${ratioLine('page, against the started bare page navigating itself', navigations, startedFloors, 3)}`);
    console.log(`  ours ${navigations.map(ms).join(', ')}; bare ${startedFloors.map(ms).join(', ')}`);
    for (const [name, figures] of [
      ['the address opened (the browser keeping what the host lets it keep), against the bare page started from its address', starts],
      ['the same on a first visit (nothing kept)', firstVisits],
    ] as const) {
      console.log(`  ${ratioLine(name, figures.ours, figures.floors, 3)}`);
      console.log(`  ours ${figures.ours.map(ms).join(', ')}; bare ${figures.floors.map(ms).join(', ')}`);
      console.log(`  its steps, median ms from the navigation: ${startBreakdown(figures.marks)}`);
    }
    const listed = (layouts: string[]) => `${layouts.length}${layouts.length ? ` (${layouts.join('; ')})` : ''}`;
    console.log(`  forced layouts while the page is built: ${listed(forced.building)}`);
    console.log(`  forced layouts at idle moments before the screen was seen filled: ${listed(forced.atIdle)}`);
    console.log('Result confirmed in the dialog to the standings in their new order:');
    console.log(`  median ${ms(median(confirmations))} of ${confirmations.map(ms).join(', ')}`);
    const beyond = median(confirmations) - TRANSACTION_CLOSE_DELAY_MS;
    console.log(`  beyond the ${TRANSACTION_CLOSE_DELAY_MS} ms close delay: ${ms(beyond)} (aim ≤ 40 ms${beyond <= 40 ? ', met' : ', not met'})`);
    console.log(`  of which the dialog's save and close: median ${ms(median(dialogCloses))}; the store collects the change for ${TRANSACTION_CLOSE_DELAY_MS} ms before the standings are computed`);
    return { entries, confirmations };
  } finally {
    await context.close();
  }
}

/** In the page: match rows and standings rows are drawn, each list down to the bottom of its scroll box (or to its end). */
function screenFilled(): boolean {
  const filled = (box: Element | null, rows: NodeListOf<Element>) => {
    if (!box || !rows.length) return false;
    return box.scrollHeight <= box.clientHeight || rows[rows.length - 1]!.getBoundingClientRect().bottom >= box.getBoundingClientRect().bottom;
  };
  const matches = document.querySelectorAll('app-round-list app-match-row:has(pel-match-result, .vs)');
  const standings = document.querySelectorAll('app-standings-table .row:not(.head):has(app-entry-name)');
  return (
    filled(document.querySelector('app-round-list .simplebar-content-wrapper'), matches) &&
    filled(document.querySelector('app-standings-table pel-scroll-container'), standings)
  );
}

/** The application's own navigation, as a link inside it would start it. */
async function navigateInApp(page: Page, path: string): Promise<void> {
  await page.evaluate((to) => {
    history.pushState(null, '', to);
    dispatchEvent(new PopStateEvent('popstate', { state: null }));
  }, path);
}

/**
 * One more navigation from the list under a Chromium trace: the layouts the application's scripts
 * forced (a layout with a script's stack) until the screen is filled, each named by the functions that
 * asked; apart, those of idle callbacks, which run once the browser has nothing else to do (the
 * custom scroll bars go up then).
 */
async function forcedLayoutsOfNavigation(
  browser: Browser,
  page: Page,
  path: string,
): Promise<{ building: string[]; atIdle: string[] }> {
  await navigateInApp(page, '/list');
  await page.locator('app-tournament-list').waitFor();
  await browser.startTracing(page, { categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline.stack'] });
  await navigateInApp(page, path);
  await page.waitForFunction(screenFilled, undefined, { polling: 'raf' });
  const trace = JSON.parse((await browser.stopTracing()).toString()) as { traceEvents: TraceEvent[] };
  const idle = trace.traceEvents.filter((event) => event.name === 'FireIdleCallback' && event.dur !== undefined);
  const atIdle = (event: TraceEvent) =>
    idle.some((callback) => callback.tid === event.tid && event.ts >= callback.ts && event.ts <= callback.ts + callback.dur!);
  const forced = trace.traceEvents
    // The benchmark's own polling for the filled screen runs as an evaluated script without an address.
    .filter((event) => event.name === 'Layout' && event.args?.beginData?.stackTrace?.[0]?.url);
  const named = (event: TraceEvent) =>
    event
      .args!.beginData!.stackTrace!.slice(0, 4)
      .map((frame) => `${frame.functionName || '(anonymous)'} ${frame.url.split('/').at(-1)}:${frame.lineNumber}`)
      .join(' ← ');
  return {
    building: forced.filter((event) => !atIdle(event)).map(named),
    atIdle: forced.filter(atIdle).map(named),
  };
}

interface TraceEvent {
  name: string;
  ts: number;
  dur?: number;
  tid: number;
  args?: { beginData?: { stackTrace?: { functionName: string; url: string; lineNumber: number }[] } };
}

/** The first open match of round 5 whose right side stands below its left side: its win reorders the standings. */
async function openRowWhoseRightSideIsBehind(page: import('playwright-core').Page): Promise<number> {
  return page.evaluate(() => {
    const text = (element: Element | null | undefined) => element?.textContent?.trim() ?? '';
    const order = [...document.querySelectorAll('app-standings-table .row:not(.head) > .name')].map((name) => text(name));
    const rows = [...document.querySelectorAll('app-match-row')];
    const at = rows.findIndex((row) => {
      if (!row.querySelector('.vs')) return false;
      const [left, right] = [...row.querySelectorAll('app-entry-name')].map((name) => order.indexOf(text(name)));
      return left! >= 0 && right! > left!;
    });
    if (at < 0) throw new Error('No open match whose result would change the order');
    return at;
  });
}

/** Runs in the page: resolves with the time from the Enter key to the standings' changed order being drawn. */
function watchStandingsAfterEnter(): void {
  const table = document.querySelector('app-standings-table')!;
  const order = () => [...table.querySelectorAll('.row:not(.head) > .name')].map((name) => name.textContent?.trim()).join('|');
  const before = order();
  (window as unknown as { standingsReordered: Promise<Timing> }).standingsReordered = new Promise((resolve) => {
    document.addEventListener(
      'keydown',
      (event) => {
        if (event.key !== 'Enter') return;
        const started = performance.now();
        let dialogClosed = 0;
        const dialogObserver = new MutationObserver(() => {
          if (document.querySelector('app-points-input-dialog')) return;
          dialogObserver.disconnect();
          dialogClosed = performance.now() - started;
        });
        dialogObserver.observe(document.body, { subtree: true, childList: true });
        const observer = new MutationObserver(() => {
          if (order() === before) return;
          observer.disconnect();
          requestAnimationFrame(() => resolve({ dialogClosed, standings: performance.now() - started }));
        });
        observer.observe(table, { subtree: true, childList: true, characterData: true });
      },
      { capture: true, once: true },
    );
  });
}

await main();

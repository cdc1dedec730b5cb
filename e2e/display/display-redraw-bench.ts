// Benchmark, not a test: a display following a 256-entry tournament. Measures, 50 times, the time
// from a result saved in the tournament tab to the last redraw of the display's standings widget,
// and prints the median. Run after `npx ng build`: npx tsx e2e/display/display-redraw-bench.ts
import type { Page } from 'playwright-core';

import { launchChromium, newContext } from '../support/browser';
import { writeEventLog } from '../support/event-log-seed';
import { inUserDatabase, routeIdentity, startServicesWithAccount, storeSession } from '../support/signed-in';
import { startStaticServer } from '../support/static-server';
import { ROUND_LIST_BOX, scrollRowIntoView } from '../support/virtual-rows';
import { tournamentOnCourts } from './courts-tournament';

const RUNS = 50;
const ENTRIES = 256;
/** The redraw is over once the standings have not changed for this long. */
const QUIET_MS = 400;

async function main(): Promise<void> {
  const names = Array.from({ length: ENTRIES }, (_, index) => `Player ${String(index + 1).padStart(3, '0')}`);
  const seed = await tournamentOnCourts('bench-display-256', 'table_soccer', names);
  // Signed in, without the backend: the seeded chain never reached it, so a result sent there would
  // ask for a full sync and a reload of the tournament.
  const session = await startServicesWithAccount({ username: 'bench', email: 'bench@example.test' });
  const server = await startStaticServer();
  const browser = await launchChromium();
  try {
    const context = await newContext(browser);
    const origin = `http://localhost:${server.port}`;
    const main = await context.newPage();
    main.setDefaultTimeout(60_000);
    await routeIdentity(main, session.services);
    await main.goto(`${origin}/pel-components`);
    await main.locator('#startscreen').waitFor({ state: 'detached' });
    await storeSession(main, session.storage);
    await writeEventLog(main, inUserDatabase(seed.rows, session));
    const discipline = `${origin}/${seed.tournamentId}/${seed.disciplineId}/${seed.stageId}/main`;
    await main.goto(discipline);
    await main.locator('app-discipline app-round-list').waitFor();

    const display = await context.newPage();
    await display.setViewportSize({ width: 1280, height: 720 });
    await display.goto(`${origin}/display`);
    // Inside the running page: a reload would make a new tournament-side service, which resets every display.
    await main.locator('app-sidebar-highlight-item[icon="tv"]').click();
    await main.locator('[data-test=display-screen] mat-select').click();
    await main.locator('mat-option', { hasText: /^\s*Matches \+ Standings\s*$/ }).click();
    await display.locator('display-app-standings-table pel-tournament-standings-table').waitFor();
    await followRedraws(display);
    await main.locator('app-sidebar-highlight-item.discipline-item').click();
    await main.locator('app-discipline app-round-list').waitFor();

    const times: number[] = [];
    for (let run = 0; run < RUNS; run++) {
      const saved = await saveResult(main);
      times.push((await lastRedrawAfter(display, saved)) - saved);
      process.stdout.write(`run ${run + 1}: ${Math.round(times.at(-1)!)} ms\n`);
    }
    const sorted = [...times].sort((a, b) => a - b);
    const median = (sorted[(RUNS - 1) >> 1]! + sorted[RUNS >> 1]!) / 2;
    console.log(`display redraw after a result, ${ENTRIES} entries, ${RUNS} runs: median ${Math.round(median)} ms, ` +
      `min ${Math.round(sorted[0]!)} ms, max ${Math.round(sorted.at(-1)!)} ms`);
  } finally {
    await browser.close();
    await server.close();
    await session.services.stop();
  }
}

/** Records the time of every change inside the display's standings widget. */
async function followRedraws(display: Page): Promise<void> {
  await display.evaluate(() => {
    const target = document.querySelector('display-app-standings-table')!;
    const changes: number[] = [];
    (window as unknown as { standingsChanges: number[] }).standingsChanges = changes;
    new MutationObserver(() => changes.push(performance.timeOrigin + performance.now())).observe(target, {
      subtree: true,
      childList: true,
      characterData: true,
    });
  });
}

/**
 * Enters a result for the first match still without one; answers the moment the result is confirmed.
 * The round list draws only the rows in view, so the list is scrolled until such a row is drawn.
 */
async function saveResult(main: Page): Promise<number> {
  await openRowWithoutResult(main);
  const dialog = main.locator('app-points-input-dialog');
  await dialog.waitFor();
  await main.waitForFunction(() => document.activeElement?.matches('app-points-input-dialog .side.left'));
  await main.keyboard.type('3');
  await dialog.locator('.result').filter({ hasText: '3 : 7' }).waitFor();
  const saved = await main.evaluate(() => performance.timeOrigin + performance.now());
  await main.keyboard.press('Enter');
  await dialog.waitFor({ state: 'detached' });
  return saved;
}

/**
 * Opens the result dialog of the first match without a result. The results are entered in the
 * list's order, so the list is scrolled on from the row last entered, and from its top only when that
 * fails. The list may draw its rows anew while it is scrolled (the last result still moves it), which
 * takes the row away: then once more.
 */
async function openRowWithoutResult(main: Page): Promise<void> {
  for (let attempt = 1; ; attempt++) {
    try {
      const row = await scrollRowIntoView(main, ROUND_LIST_BOX, main.locator('app-match-row:has(.vs)'), { fromHere: attempt === 1 });
      await row.locator('button.centre').click();
      return;
    } catch (error) {
      if (attempt === 3) throw error;
    }
  }
}

/** The last change of the standings after `since`, once they have been quiet for a while. */
async function lastRedrawAfter(display: Page, since: number): Promise<number> {
  for (const end = Date.now() + 30_000; Date.now() < end; ) {
    const last = await display.evaluate((after) => {
      const changes = (window as unknown as { standingsChanges: number[] }).standingsChanges.filter((t) => t > after);
      return changes.at(-1);
    }, since);
    if (last !== undefined && Date.now() - last > QUIET_MS) return last;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error('the standings were not redrawn within 30 s');
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});

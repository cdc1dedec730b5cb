// Check-in desk benchmark: `npm run bench:check-in [-- players csvLines]` (default 200 and 2000), after `npx ng build`.
// Starts the local services on free ports and the browser build on loopback, opens a tournament at the
// check-in desk in Debian's Chromium and checks players in from the keyboard (type the name, Enter picks
// it and saves), timing each from the Enter key to its row in the list; then imports a CSV file of that
// many lines and times it from choosing the file to the review screen. Prints JSON.
import { performance } from 'node:perf_hooks';

import { launchChromium, newContext } from '../support/browser';
import { checkInTournament, startDeskServices } from '../support/check-in-tournament';
import { writeEventLog } from '../support/event-log-seed';
import { storeSession } from '../support/signed-in';
import { startStaticServer } from '../support/static-server';

const PLAYERS = Number(process.argv[2] ?? 200);
const CSV_LINES = Number(process.argv[3] ?? 2000);

const median = (values: number[]) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)]!;
};
const round = (ms: number) => Math.round(ms * 10) / 10;

async function main(): Promise<void> {
  const desk = await startDeskServices();
  const server = await startStaticServer({ editionConfig: (text) => desk.editionConfig(text) });
  const browser = await launchChromium();
  try {
    const seed = await checkInTournament('bench-desk', [{ name: 'Singles', shortName: 'S', entryType: 'single' }], { userId: desk.userId });
    const page = await (await newContext(browser)).newPage();
    await page.goto(`http://localhost:${server.port}/pel-components`);
    await page.locator('#startscreen').waitFor({ state: 'detached', timeout: 45_000 });
    await storeSession(page, desk.storage);
    await writeEventLog(page, seed.rows);
    await page.goto(`http://localhost:${server.port}/${seed.tournamentId}/entries/check-in`);
    const field = page.locator('app-add-entries app-search-field input');
    await field.waitFor({ timeout: 45_000 });
    await field.focus();

    const rows = page.locator('app-check-in-entry-list app-check-in-entry-list-item');
    const times: number[] = [];
    for (let n = 1; n <= PLAYERS; n++) {
      await page.keyboard.type(`Bench Player ${n}`);
      const start = performance.now();
      await page.keyboard.press('Enter');
      await page.waitForFunction((count) => document.querySelectorAll('app-check-in-entry-list-item').length === count, n, { polling: 'raf' });
      times.push(performance.now() - start);
    }
    if ((await rows.count()) !== PLAYERS) throw new Error('not every player was checked in');

    const csv = ['Vorname;Nachname;Verein', ...Array.from({ length: CSV_LINES }, (_, i) => `Vor${i};Nach${i};Club ${i % 40}`)].join('\n');
    await page.locator('pel-icon-button.import-entries').click();
    const dialog = page.locator('app-import-entries-dialog');
    await dialog.locator('pel-tab').filter({ hasText: 'CSV File' }).click();
    const importStart = performance.now();
    await dialog.locator('input.chooser').setInputFiles({ name: 'bench.csv', mimeType: 'text/csv', buffer: Buffer.from(csv) });
    await dialog.locator('app-csv-column-mapping').waitFor();
    const mappingMs = performance.now() - importStart;
    const reviewStart = performance.now();
    await dialog.locator('pel-button.next button').click();
    await dialog.locator('.review-row').first().waitFor();
    const reviewMs = performance.now() - reviewStart;
    await page.waitForFunction((count) => document.querySelectorAll('.review-row').length === count, CSV_LINES, { polling: 'raf', timeout: 60_000 });
    const allRowsMs = performance.now() - reviewStart;

    console.log(
      JSON.stringify(
        {
          players: PLAYERS,
          enterToRowMedianMs: round(median(times)),
          enterToRowWorstMs: round(Math.max(...times)),
          csvLines: CSV_LINES,
          fileToMappingMs: round(mappingMs),
          nextToReviewMs: round(reviewMs),
          fileToReviewMs: round(mappingMs + reviewMs),
          fileToEveryReviewRowMs: round(mappingMs + allRowsMs),
        },
        null,
        2,
      ),
    );
  } finally {
    await browser.close();
    await server.close();
    await desk.services.stop();
  }
}

await main();

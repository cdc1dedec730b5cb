// A change survives the window closing at once: the desktop host asks the page to store before it
// closes a window, and a reload right after that, before the store would have closed its
// transaction on its own, keeps the change.
import type { Page } from 'playwright-core';

import { useBrowserApp, waitForStart } from './support/app-fixture';
import { saveScreenshot } from './support/browser';
import { COURT_COUNT, courtsTournament } from './support/courts-tournament';
import { writeEventLog } from './support/event-log-seed';
import { useLocalServices } from './support/local-service-fixture';
import { storeSession } from './support/local-services';
import type { SeededTournament } from './support/swiss-tournament';

const services = useLocalServices();
const app = useBrowserApp({ editionConfig: (text) => services.editionConfig(text) });

/** The machine may be busy: every wait gives the page up to 30 s. */
const poll = <T>(read: () => Promise<T> | T) => expect.poll(read, { timeout: 30_000, interval: 250 });

const courtRows = (page: Page) => page.locator('app-courts .court-row');

/** A signed-in tab with the tournament in its database, on the tournament's courts page. */
async function openCourts(seed: SeededTournament): Promise<Page> {
  const tab = await app.open('/pel-components');
  await waitForStart(tab);
  await storeSession(tab.context(), services.process, services.organiser);
  await writeEventLog(tab, { ...seed.rows, databaseName: `pel-database-${services.organiser.sub}` });
  await tab.goto(tab.url().replace('/pel-components', `/${seed.tournamentId}/courts`));
  await tab.locator('app-courts').waitFor();
  await poll(() => courtRows(tab).count()).toBe(COURT_COUNT);
  return tab;
}

/** Adds a court and saves the courts; answers once the page has confirmed the save. */
async function addCourtAndSave(page: Page): Promise<void> {
  await page.locator('app-courts .add-court button').first().click();
  await poll(() => courtRows(page).count()).toBe(COURT_COUNT + 1);
  await page.locator('app-courts pel-button.save').click();
  await page.locator('.pel-snackbar', { hasText: 'Table Assignments saved' }).waitFor();
}

describe('persistence', () => {
  it('keeps saved courts when the window is asked to close right after the save', async () => {
    const page = await openCourts(await courtsTournament('e2e-reload-cup'));
    await addCourtAndSave(page);
    // What the desktop host calls before it destroys the window.
    await page.evaluate(() => (window as { __PEL_BEFORE_CLOSE__?: () => Promise<void> }).__PEL_BEFORE_CLOSE__?.());
    await page.reload({ waitUntil: 'domcontentloaded' });
    await page.locator('app-courts').waitFor();
    await poll(() => courtRows(page).count()).toBe(COURT_COUNT + 1);
    await saveScreenshot(page, 'nine courts after the reload');
  });
});

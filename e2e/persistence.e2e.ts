// A change survives the window closing at once: the desktop host asks the page to store before it
// closes a window, and a reload right after that, before the store would have closed its
// transaction on its own, keeps the change. A plain reload, which Chromium lets end the page's
// database write, keeps it too: the page keeps a copy in local storage that the next start stores.
import type { Page } from 'playwright-core';

import { useBrowserApp, waitForStart } from './support/app-fixture';
import { saveScreenshot } from './support/browser';
import { COURT_COUNT, courtsTournament } from './support/courts-tournament';
import { writeEventLog } from './support/event-log-seed';
import { useLocalServices } from './support/local-service-fixture';
import { storeSession, uploadToServer } from './support/local-services';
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
  await uploadToServer(services.process, services.organiser, seed);
  await tab.goto(tab.url().replace('/pel-components', `/${seed.tournamentId}/courts`));
  await tab.locator('app-courts').waitFor();
  await poll(() => courtRows(tab).count()).toBe(COURT_COUNT);
  return tab;
}

async function addCourt(page: Page): Promise<void> {
  const before = await courtRows(page).count();
  await page.locator('app-courts .add-court button').first().click();
  await poll(() => courtRows(page).count()).toBe(before + 1);
}

/** Adds a court and saves the courts; answers once the page has confirmed the save. */
async function addCourtAndSave(page: Page): Promise<void> {
  await addCourt(page);
  await page.locator('app-courts pel-button.save').click();
  await page.locator('.pel-snackbar', { hasText: 'Table Assignments saved' }).waitFor();
}

/**
 * Adds a court, saves, and reloads the page in the same moment the save is confirmed (from the
 * observer of the confirmation, well within 10 ms), without asking the page to store first.
 * Resolves once the reload has begun.
 */
async function addCourtSaveAndReload(page: Page): Promise<void> {
  await addCourt(page);
  await page.evaluate(() => {
    const confirmed = () => [...document.querySelectorAll('.pel-snackbar')].some((bar) => bar.textContent?.includes('Table Assignments saved'));
    const observer = new MutationObserver(() => {
      if (!confirmed()) return;
      observer.disconnect();
      location.reload();
    });
    observer.observe(document.body, { childList: true, subtree: true, characterData: true });
  });
  const reloaded = page.waitForEvent('load');
  await page.locator('app-courts pel-button.save').click();
  await reloaded;
}

const leftCopies = (page: Page) =>
  page.evaluate(() => Object.keys(localStorage).filter((key) => key.startsWith('pel-left-transactions')).length);

describe('persistence', () => {
  it('keeps a saved court through a plain reload at once after the save, every time', async () => {
    const page = await openCourts(await courtsTournament('e2e-plain-reload-cup'));
    for (let added = 1; added <= 3; added++) {
      await addCourtSaveAndReload(page);
      await page.locator('app-courts').waitFor();
      await poll(() => courtRows(page).count()).toBe(COURT_COUNT + added);
      // Stored at the start: the local copy is gone.
      await poll(() => leftCopies(page)).toBe(0);
    }
    await saveScreenshot(page, 'three courts added, each kept through a reload at once');
  });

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

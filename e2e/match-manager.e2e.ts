import type { Page } from 'playwright-core';

import { useBrowserApp, waitForStart } from './support/app-fixture';
import { saveScreenshot } from './support/browser';
import { COURT_COUNT, courtsTournament } from './support/courts-tournament';
import { writeEventLog } from './support/event-log-seed';
import { saveLeftPoints } from './support/result-entry';
import { inUserDatabase, routeIdentity, startServicesWithAccount, storeSession, type SignedInSession } from './support/signed-in';
import type { SeededTournament } from './support/swiss-tournament';

const app = useBrowserApp();
let session: SignedInSession;

beforeAll(async () => {
  session = await startServicesWithAccount();
});
afterAll(async () => {
  await session?.services.stop();
});

/** A signed-in tab with the tournament in its database, opened on one of the tournament's pages. */
async function openTournament(seed: SeededTournament, page = 'active'): Promise<Page> {
  const tab = await app.open('/pel-components');
  await waitForStart(tab);
  await routeIdentity(tab, session.services);
  await storeSession(tab, session.storage);
  await writeEventLog(tab, inUserDatabase(seed.rows, session));
  await tab.goto(tab.url().replace('/pel-components', `/${seed.tournamentId}/${page}`));
  await tab.locator(page === 'courts' ? 'app-courts' : 'app-active-match').waitFor();
  return tab;
}

/** The machine may be busy: every wait gives the page up to 30 s. */
const poll = <T>(read: () => Promise<T> | T) => expect.poll(read, { timeout: 30_000, interval: 250 });

const courtRows = (page: Page) => page.locator('app-active-match-row');
const courtRow = (page: Page, court: number) => page.locator(`app-active-match-row[data-court="${court}"]`);
const namesOf = (page: Page, court: number) => courtRow(page, court).locator('.cell.match').innerText();

/** Opens result entry from a court's row and saves a win of the right side. */
async function enterResultFromRow(page: Page, court: number): Promise<void> {
  await courtRow(page, court).locator('.enter-result').click();
  await saveLeftPoints(page, '3');
}

/** The court's menu from its time cell: announce or withdraw the announcement. */
async function chooseFromCourtMenu(page: Page, court: number, item: 'announce' | 'unannounce'): Promise<void> {
  await courtRow(page, court).locator('.time-button').click();
  await page.locator(`app-active-match-context-menu-content .menu-item.${item}`).click();
}

describe('match manager', () => {
  it('frees a court by a result from its row, which takes and announces the next match; swaps two matches', async () => {
    const seed = await courtsTournament('e2e-court-cup');
    const page = await openTournament(seed);
    await poll(() => courtRows(page).count()).toBe(COURT_COUNT);
    // Automatic announcement: every court runs its match, two matches wait.
    await poll(() => page.locator('app-active-match-row .time-button.running').count()).toBe(COURT_COUNT);
    await poll(() => page.locator('app-next-matches-row').count()).toBeGreaterThanOrEqual(2);
    await saveScreenshot(page, 'eight courts running');

    const before = await namesOf(page, 1);
    await enterResultFromRow(page, 1);
    await poll(() => namesOf(page, 1)).not.toBe(before);
    await poll(() => courtRow(page, 1).locator('.time-button.running').count()).toBe(1);
    await page.locator('.matches-tabs .tab-previous').click();
    await poll(() => page.locator('app-previous-matches-row').count()).toBe(1);
    await saveScreenshot(page, 'court 1 took the next match');

    // Swapping needs two planned matches: withdraw both announcements, then put court 3's match on court 2.
    const court2 = await namesOf(page, 2);
    const court3 = await namesOf(page, 3);
    await chooseFromCourtMenu(page, 2, 'unannounce');
    await chooseFromCourtMenu(page, 3, 'unannounce');
    await courtRow(page, 2).locator('.change-match').waitFor();
    await courtRow(page, 2).locator('.change-match').click();
    const modal = page.locator('app-change-match-modal');
    await modal.locator('app-passive-match-row').first().waitFor();
    await saveScreenshot(page, 'change match');
    await modal.locator('app-passive-match-row').filter({ has: page.locator('.badge', { hasText: /^3$/ }) }).click();
    await modal.waitFor({ state: 'detached' });
    await poll(() => namesOf(page, 2)).toBe(court3);
    await poll(() => namesOf(page, 3)).toBe(court2);
    await saveScreenshot(page, 'courts 2 and 3 swapped');
  });

  it('adds a court, distributes the courts and saves: the new court takes the waiting match', async () => {
    const seed = await courtsTournament('e2e-court-editor');
    const page = await openTournament(seed, 'courts');
    await poll(() => page.locator('app-courts .court-row').count()).toBe(COURT_COUNT);
    await page.locator('app-courts .add-court button').first().click();
    await poll(() => page.locator('app-courts .court-row').count()).toBe(COURT_COUNT + 1);
    await page.locator('app-courts .distribute').click();
    await saveScreenshot(page, 'nine courts distributed');
    await page.locator('app-courts pel-button.save').click();
    await page.locator('.pel-snackbar', { hasText: 'Table Assignments saved' }).waitFor();

    // Within the application: a reload could come before the saved courts are stored.
    await page.locator('app-sidebar-highlight-item[icon="star"]').click();
    await page.locator('app-active-match').waitFor();
    await poll(() => courtRows(page).count()).toBe(COURT_COUNT + 1);
    await poll(() => courtRow(page, COURT_COUNT + 1).locator('app-entry-name').count()).toBe(2);
    await saveScreenshot(page, 'court 9 plays');
  });

  it('finds an entry with Ctrl+K and opens the database inspector with Alt+Shift+D', async () => {
    const seed = await courtsTournament('e2e-court-search');
    const page = await openTournament(seed);
    await poll(() => courtRows(page).count()).toBe(COURT_COUNT);

    await page.keyboard.press('Control+k');
    const input = page.locator('app-search-entry-dialog .entry-search-input');
    await input.waitFor();
    await poll(() => page.evaluate(() => document.activeElement?.classList.contains('entry-search-input'))).toBe(true);
    await page.keyboard.type('Anna');
    await page.locator('app-search-entry-dialog app-search-list').getByText('Anna').waitFor();
    await saveScreenshot(page, 'search');
    await page.keyboard.press('Enter');
    const details = page.locator('app-search-entry-dialog .details');
    await details.waitFor();
    expect(await details.locator('pel-dialog-header').innerText()).toContain('Anna');
    // Anna's first match waits for a court: it is listed with her on the left.
    await details.locator('.entry-matches app-next-matches-row .side.left', { hasText: 'Anna' }).waitFor();
    await saveScreenshot(page, 'entry details');
    await page.keyboard.press('Control+k');
    await page.locator('app-search-entry-dialog').waitFor({ state: 'detached' });

    await page.keyboard.press('Alt+Shift+D');
    const inspector = page.locator('app-tournament-db-dialog');
    await inspector.waitFor();
    await inspector.locator('.collection').filter({ has: page.locator('.name', { hasText: /^matches$/ }) }).click();
    await poll(() => inspector.locator('table.documents tbody tr').count()).toBe(10);
    await saveScreenshot(page, 'database inspector');

    await inspector.locator('.tab-swiss').click();
    await inspector.locator('app-debug-swiss h4', { hasText: 'Round 1' }).waitFor();
    await poll(() => inspector.locator('app-debug-swiss tbody tr').count()).toBe(10);
    await saveScreenshot(page, 'swiss fairness');
    // The pairing graph: sigma.js draws it into canvases of its own.
    await inspector.locator('app-debug-swiss pel-view-switcher button').nth(1).click();
    await inspector.locator('app-debug-swiss .graph canvas').first().waitFor({ state: 'attached' });
    await saveScreenshot(page, 'pairing graph');
    await inspector.locator('.tab-statistics').click();
    await poll(() => inspector.locator('app-debug-statistics tbody tr').count()).toBe(20);
    await saveScreenshot(page, 'pairing matrix');
  });
});

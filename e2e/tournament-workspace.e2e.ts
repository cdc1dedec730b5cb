import type { Page } from 'playwright-core';

import { unexpectedErrors, useBrowserApp, waitForStart } from './support/app-fixture';
import { saveScreenshot } from './support/browser';
import { writeEventLog } from './support/event-log-seed';
import { enterResultFromKeyboard } from './support/result-entry';
import { routeIdentity, startServicesWithAccount, storeSession, type SignedInSession } from './support/signed-in';
import { runningSwissTournament, type SeededTournament } from './support/swiss-tournament';

const app = useBrowserApp();
let session: SignedInSession;

beforeAll(async () => {
  session = await startServicesWithAccount();
});
afterAll(async () => {
  await session?.services.stop();
});

/** A signed-in tab with the tournament in its database, opened on the tournament's discipline page. */
async function openTournament(seed: SeededTournament): Promise<Page> {
  // A page without guards first, so that storage can be filled before the tournament route runs them.
  const page = await app.open('/pel-components');
  await waitForStart(page);
  await routeIdentity(page, session.services);
  await storeSession(page, session.storage);
  await writeEventLog(page, seed.rows);
  await page.goto(page.url().replace('/pel-components', disciplinePath(seed)));
  return page;
}

const disciplinePath = ({ tournamentId, disciplineId, stageId }: SeededTournament) =>
  `/${tournamentId}/${disciplineId}/${stageId}/main`;

const matchRows = (page: Page) => page.locator('app-match-row');

describe('tournament workspace', () => {
  it('shows round 1 of a running swiss tournament, takes results from the keyboard and keeps them over a reload and when leaving', async () => {
    const seed = await runningSwissTournament('e2e-swiss-cup');
    const page = await openTournament(seed);

    await page.locator('app-discipline app-round-list').waitFor();
    await expect.poll(() => matchRows(page).count()).toBe(4);
    expect(await page.locator('pel-header h1').innerText()).toContain('Spring Swiss');
    await expect.poll(() => page.title()).toBe('Spring Swiss');
    const firstRow = matchRows(page).first();
    expect(await firstRow.locator('app-entry-name').first().innerText()).not.toBe('');
    await saveScreenshot(page, 'round 1');

    await enterResultFromKeyboard(page, 0, '3');
    await expect.poll(() => firstRow.getAttribute('class')).toContain('played');
    expect(await firstRow.locator('pel-match-result').innerText()).toMatch(/3\s*:\s*7/);
    await saveScreenshot(page, 'result entered');

    await page.reload();
    await matchRows(page).first().locator('pel-match-result').waitFor({ state: 'attached' });
    expect(await matchRows(page).first().locator('pel-match-result').innerText()).toMatch(/3\s*:\s*7/);

    // A result saved just before leaving: straight away, inside the window in which the change is still collected.
    await enterResultFromKeyboard(page, 1, '5');
    await page.locator('app-sidebar .logo').click();
    await page.waitForURL((url) => !url.pathname.includes(seed.tournamentId));
    await page.goto(new URL(disciplinePath(seed), page.url()).href);
    await matchRows(page).nth(1).locator('pel-match-result').waitFor({ state: 'attached' });
    expect(await matchRows(page).nth(1).locator('pel-match-result').innerText()).toMatch(/5\s*:\s*7/);
    await saveScreenshot(page, 'after leaving');
    expect(errorsOfEveryLoad(app.errors).filter((error) => !isUnreachableSyncError(error))).toEqual([]);
  });
});

/** What is unexpected, for each of the page's loads (every load reports the missing wording file once). */
function errorsOfEveryLoad(errors: readonly string[]): string[] {
  let rest = [...errors];
  for (let before = -1; before !== rest.length; ) {
    before = rest.length;
    rest = unexpectedErrors(rest);
  }
  return rest;
}

/** The edition's sync service is not part of these tests. */
function isUnreachableSyncError(error: string): boolean {
  return /47311|socket|ERR_CONNECTION_REFUSED|WebSocket/i.test(error);
}

import type { Page } from 'playwright-core';

import { useBrowserApp, waitForStart } from './support/app-fixture';
import { saveScreenshot } from './support/browser';
import { writeEventLog } from './support/event-log-seed';
import { inUserDatabase, routeIdentity, storeSession, useSignedInServices } from './support/signed-in';
import { swissTournamentInRound, type SeededTournament } from './support/swiss-tournament';

const app = useBrowserApp();
const session = useSignedInServices();

async function openMatchManager(seed: SeededTournament): Promise<Page> {
  const page = await app.open('/pel-components');
  await waitForStart(page);
  await routeIdentity(page, session().services);
  await storeSession(page, session().storage);
  await writeEventLog(page, inUserDatabase(seed.rows, session()));
  await page.goto(page.url().replace('/pel-components', `/${seed.tournamentId}/active`));
  await page.locator('app-active-match').waitFor();
  return page;
}

describe('previous matches', () => {
  it('opens the menu of a row at the end of a list longer than the window, without the page jumping', async () => {
    // 40 players, three rounds played: 60 rows.
    const seed = await swissTournamentInRound('e2e-long-previous', 40, 3);
    const page = await openMatchManager(seed);
    await page.locator('.matches-tabs .tab-previous').click();
    const rows = page.locator('app-previous-matches-row');
    await expect.poll(() => rows.count(), { timeout: 30_000 }).toBe(60);

    const last = rows.last();
    await last.scrollIntoViewIfNeeded();
    const scrolled = () => page.evaluate(() => [window.scrollY, document.querySelector('app-active-match .left')!.scrollTop]);
    const before = await scrolled();
    await last.locator('pel-icon-button.more').click();
    const reset = page.locator('.pel-menu .reset-match');
    await reset.waitFor({ state: 'visible', timeout: 5_000 });
    expect(await scrolled()).toEqual(before);
    const box = (await reset.boundingBox())!;
    const viewport = page.viewportSize()!;
    expect(box.y).toBeGreaterThanOrEqual(0);
    expect(box.y + box.height).toBeLessThanOrEqual(viewport.height);
    await saveScreenshot(page, 'menu of the last row');
  });
});

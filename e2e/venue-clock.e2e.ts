// The venue display opened beside a running tournament page, with the display tab's clock reading
// ahead of the tournament tab's: the tournament page's answers to its hello must still reach it.
import { unexpectedErrors, useBrowserApp, waitForStart } from './support/app-fixture';
import { openStoredTournament, useSignedInServices } from './support/signed-in';
import { tournamentOnCourts } from './display/courts-tournament';

const app = useBrowserApp();
const session = useSignedInServices();

/**
 * Longer than the test waits for the display: every answer stamped by the tournament tab's clock reads
 * as sent before the display began listening. The same happens, for a millisecond, to an answer that
 * comes back within the millisecond the display began listening, and for longer after the system
 * clock was set back (a fresh machine setting its clock).
 */
const DISPLAY_CLOCK_AHEAD_MS = 10 * 60_000;

describe('venue display clock', () => {
  // Two tabs of the whole application start on a machine that may be busy.
  it('shows the chosen screen with the courts though its clock reads ahead of the tournament page', { timeout: 300_000 }, async () => {
    const seed = await tournamentOnCourts('e2e-clock-cup');
    const main = await openStoredTournament(app, session(), seed, `/${seed.disciplineId}/${seed.stageId}/main`);
    await main.locator('app-discipline app-round-list').first().waitFor();
    await main.locator('app-sidebar-highlight-item[icon="tv"]').click();
    await main.waitForURL(/\/displays$/);
    await main.locator('[data-test=display-screen] mat-select').click();
    await main.locator('mat-option', { hasText: /^\s*Matches \+ Standings\s*$/ }).click();
    await main.locator('app-simple-display-manager display-app-current-match-row .name.left app-entry-name').first().waitFor();

    await main.context().addInitScript((ahead) => {
      if (location.pathname !== '/display') return;
      const now = Date.now;
      Date.now = () => now() + ahead;
    }, DISPLAY_CLOCK_AHEAD_MS);
    const display = await app.open('/display');
    await waitForStart(display);
    await display.locator('display-app-screen-view gridster').waitFor();
    // Four courts, each naming both sides, and the standings beside them.
    const namedSides = () =>
      display
        .locator('display-app-current-match-row')
        .locator('.name.left, .name.right')
        .evaluateAll((sides) => sides.filter((side) => side.textContent?.trim()).length);
    await expect.poll(namedSides, { timeout: 60_000 }).toBe(8);
    await display.locator('display-app-standings-table pel-tournament-standings-table .row:not(.head)').first().waitFor();
    expect(await display.locator('display-app-current-match-row').count()).toBe(4);
    expect(unexpectedErrors(app.errors)).toEqual([]);
  });
});

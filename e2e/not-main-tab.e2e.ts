import type { Page } from 'playwright-core';

import { useBrowserApp, waitForStart } from './support/app-fixture';
import { saveScreenshot } from './support/browser';

const app = useBrowserApp();

const parkedPage = (page: Page) => page.locator('app-not-main-tab');
/** The election is decided for a main tab once its guard sends it on from the parking address. */
const sentOn = (page: Page) => page.waitForURL((url) => url.pathname !== '/not-main-tab', { timeout: 30_000 });

// The working areas are not built yet, so both tabs ask for the not-main-tab page: its guard
// runs the election, a main tab is sent on to "/" and a tab that is not main stays.
describe('main tab', () => {
  it('parks a second tab while the first is main, and lets it be main once the first closes', async () => {
    const first = await app.open('/not-main-tab');
    await waitForStart(first);
    await sentOn(first);
    expect(await parkedPage(first).count()).toBe(0);

    const second = await app.open('/not-main-tab');
    await waitForStart(second);
    const card = parkedPage(second).locator('pel-card');
    await card.locator('pel-markdown p').first().waitFor();
    expect(await card.locator('pel-markdown').innerText()).toMatch(/tab/i);
    const reload = card.locator('pel-button button');
    expect(await reload.innerText()).toBe('Reload');
    // A primary button's label must stand out from its own background.
    const { label, background } = await reload.evaluate((button) => ({
      label: getComputedStyle(button.querySelector('span')!).color,
      background: getComputedStyle(button).backgroundColor,
    }));
    expect(label).not.toBe(background);
    await expect(parkedPage(second).locator('pel-theme-image img').count()).resolves.toBe(1);
    await saveScreenshot(second, 'parked');

    // The first tab's unload hands the main tab over; the second keeps its id over a reload.
    await first.close({ runBeforeUnload: true });
    await second.reload();
    await waitForStart(second);
    await sentOn(second);
    expect(await parkedPage(second).count()).toBe(0);
  });

  it("asks for the list page's code while the guards still decide, even where they then park the tab", async () => {
    const first = await app.open('/not-main-tab');
    await waitForStart(first);

    // The page's own code names its element; the routes that load it do not.
    const second = await app.open('/list');
    const pageCode = second.waitForResponse(async (response) => response.url().endsWith('.js') && (await response.text()).includes('"app-tournament-list"'));
    await waitForStart(second);
    await parkedPage(second).waitFor();
    await expect(pageCode).resolves.toBeTruthy();
  });
});

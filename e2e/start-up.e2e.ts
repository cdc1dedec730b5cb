import { unexpectedErrors, useBrowserApp, waitForStart } from './support/app-fixture';
import { saveScreenshot } from './support/browser';

const app = useBrowserApp();

describe('start-up', () => {
  it.each([
    { edition: 'table soccer', host: 'localhost', appName: 'Shufflon 3' },
    { edition: 'petanque', host: 'petanque.localhost', appName: 'Boulemark' },
  ])('$edition: the start screen goes and the head carries the edition', async ({ host, appName }) => {
    const page = await app.open('/', { host });
    await expect(page.locator('#startscreen').isVisible()).resolves.toBe(true);
    await saveScreenshot(page, 'start screen');
    await waitForStart(page);

    expect(await page.title()).toBe(appName);
    const favicon = page.locator('link#pel-favicon');
    expect(await favicon.getAttribute('rel')).toBe('icon');
    expect(await favicon.getAttribute('href')).toMatch(/^\/?shared-assets\/9\//);
    expect(await page.locator('link#pel-mask-icon').getAttribute('color')).toMatch(/^#[0-9a-f]{6}$/i);
    await expect(page.locator('app-root router-outlet').count()).resolves.toBe(1);
    // The areas are not built yet: nothing but the frame, and nothing failed on the way.
    expect(unexpectedErrors(app.errors)).toEqual([]);
  });
});

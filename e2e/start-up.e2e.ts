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

  it('a page load of an edition without wording of its own logs no console error', async () => {
    const page = await app.open('/');
    await waitForStart(page);
    // The translations are in once the first page's texts are words.
    await page.getByText('Welcome back!').waitFor();
    expect(app.errors).toEqual([]);
  });

  it('asks for the code of the page its address opens without waiting for the configuration', async () => {
    // A file of the build opens the tab, so that the configuration can be held before the page loads.
    const page = await app.open('/manifest.webmanifest');
    let releaseConfig!: () => void;
    const configHeld = new Promise<void>((resolve) => (releaseConfig = resolve));
    await page.route('**/pel-app-config.json', async (route) => {
      await configHeld;
      await route.continue();
    });
    // The page's own code names its element; the routes that load it do not.
    const pageCode = page.waitForResponse(async (response) => response.url().endsWith('.js') && (await response.text()).includes('"app-tournament-list"'));
    await page.goto(new URL('/list', page.url()).href, { waitUntil: 'commit' });
    await expect(pageCode).resolves.toBeTruthy();
    await expect(page.locator('#startscreen').isVisible()).resolves.toBe(true);

    releaseConfig();
    await waitForStart(page);
    expect(unexpectedErrors(app.errors)).toEqual([]);
  });

  it.each([
    { language: 'de', headline: 'Willkommen zurück!' },
    { language: 'it', headline: 'Bentornato!' },
  ])('a window whose stored language is $language starts in it, its own locale data in, without an error', async ({ language, headline }) => {
    const page = await app.open('/manifest.webmanifest');
    await page.evaluate((stored) => localStorage.setItem('pel-language', stored), language);
    await page.goto(new URL('/', page.url()).href);
    await waitForStart(page);
    await page.getByText(headline).waitFor();
    expect(unexpectedErrors(app.errors)).toEqual([]);
  });
});

// The browser of the start benchmarks. A start is measured as an organiser meets it: the browser
// keeps what the edition's static host lets it keep (content-named bundles for a year), so the
// pages are served with the host's caching and reach loopback through the browser's own host
// resolution instead of the tests' request interception, which turns the cache off. A first visit,
// with nothing kept, is measured beside it by emptying the cache before the address is entered.
import type { Browser, BrowserContext, Page } from 'playwright-core';

import { launchChromium } from '../support/browser';

export const launchBenchBrowser = (): Promise<Browser> => launchChromium({ resolveOnlyLoopback: true });

/** A context whose requests nobody intercepts; the service worker stays off on both sides. */
export const newBenchContext = (browser: Browser): Promise<BrowserContext> =>
  browser.newContext({ viewport: { width: 1280, height: 800 }, locale: 'en-US', serviceWorkers: 'block' });

/** Empties the browser's cache (compiled code kept with it included), as before a first visit. */
export async function forgetCache(page: Page): Promise<void> {
  const session = await page.context().newCDPSession(page);
  try {
    await session.send('Network.clearBrowserCache');
  } finally {
    await session.detach();
  }
}

// Debian's Chromium driven by playwright-core; no browser is ever downloaded.
import { mkdir } from 'node:fs/promises';
import { chromium, type Browser, type BrowserContext, type BrowserContextOptions, type Locator, type Page } from 'playwright-core';
import { expect } from 'vitest';

export const CHROMIUM = process.env['PEL_CHROMIUM'] ?? '/usr/bin/chromium';
export const SCREENSHOTS = 'test-results/browser';

export interface LaunchOptions {
  /**
   * Every other host name resolves to nothing, so that pages reach only loopback without the
   * request interception of `newContext`, which also turns the browser's cache off.
   */
  resolveOnlyLoopback?: boolean;
}

export function launchChromium({ resolveOnlyLoopback = false }: LaunchOptions = {}): Promise<Browser> {
  // Edition host names (petanque.localhost …) stay on loopback.
  const hostRules = ['MAP *.localhost 127.0.0.1', ...(resolveOnlyLoopback ? ['MAP * ~NOTFOUND', 'EXCLUDE localhost', 'EXCLUDE 127.0.0.1'] : [])];
  return chromium.launch({
    executablePath: CHROMIUM,
    headless: true,
    timeout: 30_000,
    // The test machines run as root in containers without a user namespace.
    args: ['--no-sandbox', '--disable-dev-shm-usage', '--lang=en-US', `--host-resolver-rules=${hostRules.join(', ')}`],
  });
}

/**
 * A fresh context (own storage) per test; it reaches nothing but loopback. The service worker is
 * blocked unless a test asks for it: the worker's own requests pass the context's routes, so a
 * worker would send the page's requests to the default service ports, perhaps of another copy.
 * Those ports are refused as a closed port would refuse them: a test's own services listen on
 * free ports, and a request that no route of the test sent there must not reach another copy.
 */
export async function newContext(browser: Browser, options: Pick<BrowserContextOptions, 'serviceWorkers'> = {}): Promise<BrowserContext> {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, locale: 'en-US', serviceWorkers: 'block', ...options });
  await context.route(
    (url) => !LOOPBACK_HOST.test(url.hostname),
    (route) => route.abort('blockedbyclient'),
  );
  await context.route(isDefaultServicePort, (route) => route.abort('connectionrefused'));
  // Not connected to any server: the socket closes as one to a closed port does.
  await context.routeWebSocket(isDefaultServicePort, (socket) => socket.close({ code: 1006 }));
  return context;
}

/** The ports the editions name for the local services (identity, backend, documents, partner display). */
const DEFAULT_SERVICE_PORTS = new Set(['47310', '47311', '47312', '47313']);

const isDefaultServicePort = (url: URL) => LOOPBACK_HOST.test(url.hostname) && DEFAULT_SERVICE_PORTS.has(url.port);

const LOOPBACK_HOST = /^(127\.0\.0\.1|\[::1\]|localhost|[a-z0-9-]+\.localhost)$/;

/** Saves the page under test-results/browser/, named after the running test and a suffix. */
export async function saveScreenshot(page: Page, suffix = ''): Promise<string> {
  const test = expect.getState().currentTestName ?? 'test';
  const name = `${test}${suffix ? ` ${suffix}` : ''}`
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-|-$/g, '');
  await mkdir(SCREENSHOTS, { recursive: true });
  const path = `${SCREENSHOTS}/${name}.png`;
  await page.screenshot({ path, fullPage: true });
  return path;
}

/**
 * Waits until the element stands still: no animation or transition of its own runs and its box is the same
 * on two frames in a row. A grid item still moving into place draws between two places. What moves inside
 * it (a highlighted new match) is its content's own business.
 */
export async function standingStill(element: Locator, { timeout = 30_000 }: { timeout?: number } = {}): Promise<void> {
  await element.evaluate(
    (node, limit) =>
      new Promise<void>((resolve, reject) => {
        const end = performance.now() + limit;
        let last = '';
        const look = () => {
          const box = JSON.stringify(node.getBoundingClientRect());
          const moving = node.getAnimations().some((animation) => animation.playState === 'running');
          if (!moving && box === last) return resolve();
          if (performance.now() > end) return reject(new Error(`the element did not stand still within ${limit} ms`));
          last = box;
          requestAnimationFrame(look);
        };
        requestAnimationFrame(look);
      }),
    timeout,
  );
}

// One static server and one Chromium per test file; a fresh context per test, and a screenshot
// of every page the test opened once it ends.
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, beforeEach } from 'vitest';

import { launchChromium, newContext, saveScreenshot } from './browser';
import { startStaticServer, type StaticServer } from './static-server';

export interface OpenOptions {
  /** The edition's host name (the edition follows it); default the table-soccer edition. */
  host?: string;
}

export interface BrowserApp {
  /** Opens a new tab of the test's context at the path. */
  open(path: string, options?: OpenOptions): Promise<Page>;
  /**
   * Uncaught errors and console errors of the test's tabs so far. Failed loads are left out: the
   * outside requests (analytics, backend) are blocked on purpose.
   */
  readonly errors: string[];
}

export interface BrowserAppOptions {
  /** Rewrites the edition configurations as they are served (for example to the test's service ports). */
  editionConfig?: (text: string) => string;
}

export function useBrowserApp({ editionConfig }: BrowserAppOptions = {}): BrowserApp {
  let server: StaticServer;
  let browser: Browser;
  let context: BrowserContext;
  let pages: Page[] = [];
  const errors: string[] = [];

  beforeAll(async () => {
    server = await startStaticServer({ editionConfig });
    browser = await launchChromium();
  });
  afterAll(async () => {
    await browser?.close();
    await server?.close();
  });
  beforeEach(async () => {
    errors.length = 0;
    pages = [];
    context = await newContext(browser);
  });
  afterEach(async () => {
    for (const [index, page] of pages.entries()) {
      if (!page.isClosed()) await saveScreenshot(page, pages.length > 1 ? `tab ${index + 1}` : '');
    }
    await context.close();
  });

  return {
    errors,
    async open(path, { host = 'localhost' } = {}) {
      const page = await context.newPage();
      page.on('pageerror', (error) => errors.push(error.message));
      page.on('console', (message) => {
        if (message.type() === 'error' && !message.text().startsWith('Failed to load resource')) {
          errors.push(message.text());
        }
      });
      pages.push(page);
      page.setDefaultTimeout(45_000);
      await page.goto(`http://${host}:${server.port}${path}`, { waitUntil: 'domcontentloaded', timeout: 60_000 });
      return page;
    },
  };
}

/** The start screen is gone once the first navigation has ended or failed. */
export async function waitForStart(page: Page): Promise<void> {
  await page.locator('#startscreen').waitFor({ state: 'detached', timeout: 45_000 });
}

/**
 * The errors a test should not see. The table-soccer edition has no wording override file: the
 * loader reports the file, then its error, and the language loads without it.
 */
export function unexpectedErrors(errors: readonly string[]): string[] {
  const left = [...errors];
  // Once per page load.
  for (let at = left.findIndex(isMissingOverride); at >= 0; at = left.findIndex(isMissingOverride)) left.splice(at, 2);
  return left;
}

const isMissingOverride = (error: string) => error.includes('sport-overrides/table_soccer/');

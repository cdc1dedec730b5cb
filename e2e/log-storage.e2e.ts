import type { Page } from 'playwright-core';

import { useBrowserApp, waitForStart } from './support/app-fixture';

const app = useBrowserApp();

/** The messages of the stored log lines, read from the page's log database. */
function storedMessages(page: Page): Promise<string[]> {
  return page.evaluate(
    () =>
      new Promise<string[]>((resolve, reject) => {
        const request = indexedDB.open('pel-logs');
        request.onerror = () => reject(request.error);
        request.onsuccess = () => {
          const read = request.result.transaction('logs').objectStore('logs').getAll();
          read.onsuccess = () => resolve((read.result as { message: string }[]).map((entry) => entry.message));
          read.onerror = () => reject(read.error);
        };
      }),
  );
}

describe('log storage', () => {
  it.each(['reloaded', 'closed'] as const)('keeps the lines logged just before the page is %s', async (ending) => {
    const page = await app.open('/pel-components');
    await waitForStart(page);
    // The database transport is attached by now; the line below is only queued, its timed write a second away.
    await page.waitForTimeout(1_500);
    const probe = `Lost line probe ${ending}`;
    await page.evaluate((message) => setTimeout(() => { throw new Error(message); }), probe);
    await page.waitForFunction(() => document.querySelector('.pel-snackbar.error'));
    if (ending === 'reloaded') await page.reload({ waitUntil: 'domcontentloaded' });
    else await page.close();

    const reader = ending === 'reloaded' ? page : await app.open('/pel-components');
    await waitForStart(reader);
    expect((await storedMessages(reader)).some((message) => message.startsWith(probe))).toBe(true);
  });
});

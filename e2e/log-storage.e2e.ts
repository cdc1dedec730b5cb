import type { Page } from 'playwright-core';

import { useBrowserApp, waitForStart } from './support/app-fixture';

const app = useBrowserApp();

/** The messages of the stored log lines, read from the page's log database. */
function storedMessages(page: Page): Promise<string[]> {
  return page.evaluate(async () => {
    // Opened before the application made it, the database would be made empty here.
    if (!(await indexedDB.databases()).some((database) => database.name === 'pel-logs')) return [];
    return new Promise<string[]>((resolve, reject) => {
      const request = indexedDB.open('pel-logs');
      request.onerror = () => reject(request.error);
      request.onsuccess = () => {
        const read = request.result.transaction('logs').objectStore('logs').getAll();
        read.onsuccess = () => resolve((read.result as { message: string }[]).map((entry) => entry.message));
        read.onerror = () => reject(read.error);
      };
    });
  });
}

describe('log storage', () => {
  it.each(['reloaded', 'closed'] as const)('keeps the lines logged just before the page is %s', async (ending) => {
    const page = await app.open('/pel-components');
    await waitForStart(page);
    // The start's own line is stored once the database transport is attached; the line below is then only
    // queued, its timed write a second away.
    await expect
      .poll(async () => (await storedMessages(page)).some((message) => message.startsWith('Database logging initialized')), { timeout: 30_000 })
      .toBe(true);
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

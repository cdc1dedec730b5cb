// Results saved while the browser's database refuses every write (its quota is exceeded): the
// save-error confirmation tells the organiser at once, work goes on, and the tab may crash: the
// tournament opened again holds both results, stored.
import type { Page } from 'playwright-core';

import { useBrowserApp, waitForStart } from './support/app-fixture';
import { saveScreenshot } from './support/browser';
import { writeEventLog } from './support/event-log-seed';
import { useLocalServices } from './support/local-service-fixture';
import { storeSession, uploadToServer } from './support/local-services';
import { enterResultFromKeyboard } from './support/result-entry';
import { runningSwissTournament, type SeededTournament } from './support/swiss-tournament';

const services = useLocalServices();
const app = useBrowserApp({ editionConfig: (text) => services.editionConfig(text) });

/** Seeding, two loads of the program and a crash; on a busy machine one load takes 20 s. */
const PAGE_LOADS_TIMEOUT_MS = 240_000;
const poll = <T>(read: () => Promise<T> | T) => expect.poll(read, { timeout: 30_000, interval: 250 });
const databaseName = () => `pel-database-${services.organiser.sub}`;
const resultOf = (page: Page, row: number) => page.locator('app-match-row').nth(row).locator('pel-match-result').innerText();

/** From now on every object-store write of the page throws, as a browser whose storage quota is used up does. */
const refuseWrites = (page: Page) =>
  page.evaluate(() => {
    const refuse = () => {
      throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    };
    IDBObjectStore.prototype.put = refuse;
    IDBObjectStore.prototype.add = refuse;
  });

/** From now on (or, with `refuse` false, no longer) the page's local storage refuses every write, as a full one does. */
const refuseLocalStorage = (page: Page, refuse = true) =>
  page.evaluate((refuse) => {
    const holder = window as unknown as { keptSetItem?: Storage['setItem'] };
    holder.keptSetItem ??= Storage.prototype.setItem;
    Storage.prototype.setItem = refuse
      ? () => {
          throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
        }
      : holder.keptSetItem;
  }, refuse);

/** The results stored for the tournament: the points of every match the stored transactions saved. */
const storedResults = (page: Page, tournamentId: string) =>
  page.evaluate(
    ({ name, tournamentId }) =>
      new Promise<string[]>((resolve, reject) => {
        const request = indexedDB.open(name);
        request.onerror = () => reject(request.error);
        request.onsuccess = () => {
          const all = request.result.transaction('tournamentTransactions').objectStore('tournamentTransactions').getAll();
          all.onerror = () => reject(all.error);
          all.onsuccess = () => {
            request.result.close();
            const rows = (all.result as { tournamentId: string; changes: { match?: { points?: unknown } }[] }[]).filter((row) => row.tournamentId === tournamentId);
            resolve(rows.flatMap((row) => row.changes.flatMap((change) => (change.match?.points ? [JSON.stringify(change.match.points)] : []))));
          };
        };
      }),
    { name: databaseName(), tournamentId },
  );

async function openDiscipline(seed: SeededTournament): Promise<Page> {
  const tab = await app.open('/pel-components');
  await waitForStart(tab);
  await storeSession(tab.context(), services.process, services.organiser);
  await writeEventLog(tab, { ...seed.rows, databaseName: databaseName() });
  await uploadToServer(services.process, services.organiser, seed);
  await tab.goto(tab.url().replace('/pel-components', `/${seed.tournamentId}/${seed.disciplineId}/${seed.stageId}/main`));
  await tab.locator('app-discipline app-round-list').waitFor();
  return tab;
}

describe('a save the browser refuses', () => {
  it('is told in the save-error confirmation, and both results survive a crash of the tab', async () => {
    const seed = await runningSwissTournament('e2e-quota-cup');
    const tab = await openDiscipline(seed);
    const before = await storedResults(tab, seed.tournamentId);
    await refuseWrites(tab);

    const confirmation = tab.locator('pel-confirmation-dialog');
    const started = Date.now();
    await enterResultFromKeyboard(tab, 0, '3');
    await confirmation.waitFor();
    console.log(`save-error confirmation shown ${Date.now() - started} ms after the result was entered`);
    expect(await confirmation.locator('h2').innerText()).toBe('The tournament could not be saved');
    expect(await confirmation.innerText()).toMatch(/QuotaExceededError|quota has been exceeded/);
    expect(await confirmation.locator('pel-button').allInnerTexts()).toEqual(['Close', 'Reload']);
    await saveScreenshot(tab, 'save error');
    // Work goes on after closing it; the next save fails again and says so again.
    await confirmation.locator('pel-button', { hasText: 'Close' }).click();
    await confirmation.waitFor({ state: 'detached' });
    await enterResultFromKeyboard(tab, 1, '5');
    await confirmation.waitFor();
    expect(await resultOf(tab, 0)).toMatch(/3\s*:\s*7/);
    expect(await resultOf(tab, 1)).toMatch(/5\s*:\s*7/);

    // Opened before the crash, blank: a tab opened after it waits for the crashed one.
    const spare = await tab.context().newPage();
    const cdp = await tab.context().newCDPSession(tab);
    const crashed = tab.waitForEvent('crash');
    // Answered by nobody: the page is gone.
    void cdp.send('Page.crash').catch(() => undefined);
    await crashed;
    const reopened = spare;
    reopened.setDefaultTimeout(45_000);
    await reopened.goto(tab.url(), { waitUntil: 'domcontentloaded', timeout: 60_000 });
    await tab.close();
    await reopened.locator('app-discipline app-round-list').waitFor();
    await poll(() => resultOf(reopened, 0)).toMatch(/3\s*:\s*7/);
    await poll(() => resultOf(reopened, 1)).toMatch(/5\s*:\s*7/);
    const stored = (await storedResults(reopened, seed.tournamentId)).slice(before.length);
    expect(stored).toHaveLength(2);
    expect(await reopened.locator('pel-confirmation-dialog').count()).toBe(0);
    await saveScreenshot(reopened, 'reopened after the crash');
  }, PAGE_LOADS_TIMEOUT_MS);

  it('says so when the change could not be kept on this computer either: its main button saves again; kept, Reload reloads and the result is stored', async () => {
    const seed = await runningSwissTournament('e2e-full-storage-cup');
    const tab = await openDiscipline(seed);
    const before = await storedResults(tab, seed.tournamentId);
    await refuseWrites(tab);
    await refuseLocalStorage(tab);

    const confirmation = tab.locator('pel-confirmation-dialog');
    await enterResultFromKeyboard(tab, 0, '3');
    await confirmation.waitFor();
    expect(await confirmation.innerText()).toMatch(/could not be kept on this computer either[\s\S]*lost if the window is reloaded or closed/);
    expect(await confirmation.innerText()).not.toMatch(/It is kept on this computer/);
    expect(await confirmation.locator('pel-button').allInnerTexts()).toEqual(['Close', 'Try again']);
    await saveScreenshot(tab, 'not kept');

    // Local storage takes writes again, the database still refuses: the new try fails, and the change is now kept.
    await refuseLocalStorage(tab, false);
    await confirmation.locator('pel-button', { hasText: 'Try again' }).click();
    await expect.poll(() => confirmation.innerText().catch(() => ''), { timeout: 30_000 }).toMatch(/It is kept on this computer/);
    expect(await confirmation.locator('pel-button').allInnerTexts()).toEqual(['Close', 'Reload']);
    await saveScreenshot(tab, 'kept');

    const reloaded = tab.waitForEvent('load', { timeout: 60_000 });
    await confirmation.locator('pel-button', { hasText: 'Reload' }).click();
    await reloaded;
    await tab.locator('app-discipline app-round-list').waitFor({ timeout: 60_000 });
    await poll(() => resultOf(tab, 0)).toMatch(/3\s*:\s*7/);
    await poll(async () => (await storedResults(tab, seed.tournamentId)).slice(before.length)).toHaveLength(1);
    expect(await tab.locator('pel-confirmation-dialog').count()).toBe(0);
  }, PAGE_LOADS_TIMEOUT_MS);
});

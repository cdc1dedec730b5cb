// The tournament list against the local services: sign-in, rows, sorting, deleting, the changelog
// and the user settings replicated through the document server.
import type { Page } from 'playwright-core';

import { DARK_CLASS } from '../web/shell/theme/theme.service';
import { generateId } from '../web/store';
import { transactionDocId } from '../web/store/transactions/transaction';
import { PelDatabasePouch } from '../web/sync/user-documents/pel-database-pouch';
import { useBrowserApp, waitForStart } from './support/app-fixture';
import { launchChromium, newContext, saveScreenshot } from './support/browser';
import { useLocalServices } from './support/local-service-fixture';
import { accessTokenOf, restoreSession, sessionStorageOf } from './support/local-services';
import { storedTournament, storeInPage, type StoredTournament } from './support/stored-tournaments';

const HOST = 'petanque.localhost';
const SETTINGS_ID = 'petanque-pel-user-settings';
const CHANGELOG = [
  {
    name: '3.1.0',
    date: '2026-12-01',
    infos: 'A **fixture** release',
    newFeatures: [{ descriptionMarkdown: 'Draws with <img src=x onerror="window.__changelogHit = 1"> pictures', internalSummary: 'draws' }],
    improvements: [{ internalSummary: 'Faster standings' }],
    bugs: [],
  },
];

const services = useLocalServices({ accounts: ['organiser'], changelog: CHANGELOG });
const app = useBrowserApp({ editionConfig: (text) => services.editionConfig(text) });
let session: Record<string, string>;

beforeAll(async () => {
  session = await sessionStorageOf(organiser(), services.process.identityUrl);
});

const organiser = () => services.account('organiser');

/** The user's database on the document server, read and written with the user's token. */
function serverDatabase(): PelDatabasePouch {
  const token = accessTokenOf(session);
  return new PelDatabasePouch(`${services.process.documentUrl}/userdb-${PelDatabasePouch.convertUserNameToHex(organiser().sub)}`, {
    fetch: (url, options) => {
      const headers = new Headers(options?.headers);
      headers.set('Authorization', `Bearer ${token}`);
      return fetch(url, { ...options, headers });
    },
  });
}

/** Opens the list signed in; the welcome dialog of a new session is confirmed with "Do not show again". */
async function openSignedIn(page?: Page): Promise<Page> {
  const opened = page ?? (await app.open('/list', { host: HOST }));
  await waitForStart(opened);
  await restoreSession(opened, session);
  await opened.locator('app-tournament-list').waitFor({ timeout: 20_000 });
  return opened;
}

async function dismissWelcome(page: Page): Promise<void> {
  const dialog = page.locator('app-welcome-dialog');
  await dialog.waitFor({ timeout: 20_000 });
  await saveScreenshot(page, 'welcome');
  await dialog.locator('pel-checkbox').click();
  await dialog.locator('pel-button').click();
  await dialog.waitFor({ state: 'detached' });
}

const rowNames = (page: Page) => page.locator('tr.tournament-row td.name > span:first-child').allTextContents();

describe('tournament list', () => {
  it('signed in, shows the stored tournaments newest first, sorts by name and marks a broken chain', async () => {
    const page = await openSignedIn();
    await dismissWelcome(page);
    await expect.poll(async () => (await serverDatabase().pouch.get<{ welcomeDialogDismissed?: boolean }>(SETTINGS_ID)).welcomeDialogDismissed, {
      timeout: 20_000,
    }).toBe(true);

    await storeInPage(page, organiser().sub, [
      await storedTournament('Autumn Open', '2026-10-04T09:00:00.000Z'),
      await storedTournament('Spring Cup', '2026-04-12T09:00:00.000Z'),
      await storedTournament('Broken Trophy', '2026-06-20T09:00:00.000Z', { brokenChain: true }),
    ]);
    await expect.poll(() => rowNames(page), { timeout: 20_000 }).toEqual(['Autumn Open', 'Broken Trophy', 'Spring Cup']);
    await expect(page.locator('tr.tournament-row', { hasText: 'Broken Trophy' }).locator('[data-test=sync-problem]').count()).resolves.toBe(1);

    await page.locator('th', { hasText: 'Name' }).click();
    await expect.poll(() => rowNames(page)).toEqual(['Autumn Open', 'Broken Trophy', 'Spring Cup']);
    await page.locator('th', { hasText: 'Name' }).click();
    await expect.poll(() => rowNames(page)).toEqual(['Spring Cup', 'Broken Trophy', 'Autumn Open']);
    await saveScreenshot(page, 'sorted by name');
  });

  it('deletes a tournament after confirmation; its row goes once the meta processor removed it', async () => {
    // Names of its own: the tournaments of the other tests come back through sync for the same user.
    const page = await openSignedIn();
    await storeInPage(page, organiser().sub, [
      await storedTournament('Harbour Open', '2026-10-04T09:00:00.000Z'),
      await storedTournament('Lakeside Cup', '2026-04-12T09:00:00.000Z'),
    ]);
    await expect.poll(() => rowNames(page), { timeout: 20_000 }).toContain('Lakeside Cup');
    const row = page.locator('tr.tournament-row', { hasText: 'Lakeside Cup' });
    await row.locator('[data-test=delete-tournament]').click();
    await expect(page.locator('.popover.confirm').textContent()).resolves.toContain('Remove Lakeside Cup?');
    await saveScreenshot(page, 'delete confirmation');
    await page.locator('[data-test=confirm-delete]').click();
    await expect.poll(() => rowNames(page), { timeout: 20_000 }).not.toContain('Lakeside Cup');
    expect(await rowNames(page)).toContain('Harbour Open');
  });

  it('a theme saved on the document server reaches the open list and a second browser profile of the user', async () => {
    const page = await openSignedIn();
    const server = serverDatabase();
    await server.upsert(SETTINGS_ID, { ...(await server.pouch.get(SETTINGS_ID)), theme: 'dark', type: 'user-settings' });
    await expect.poll(() => page.evaluate((name) => document.documentElement.classList.contains(name), DARK_CLASS), { timeout: 20_000 }).toBe(true);

    const browser = await launchChromium();
    try {
      const second = await (await newContext(browser)).newPage();
      await second.goto(new URL('/list', page.url()).toString());
      await openSignedIn(second);
      await expect.poll(() => second.evaluate((name) => document.documentElement.classList.contains(name), DARK_CLASS), { timeout: 20_000 }).toBe(true);
      await saveScreenshot(second, 'second profile');
    } finally {
      await browser.close();
    }
  });

  it('the changelog shows the fixture release and its HTML stays inert text', async () => {
    const page = await openSignedIn();
    await page.locator('[data-test=changelog-link]').click();
    const dialog = page.locator('pel-changelog-modal');
    await dialog.locator('.version-bar').first().waitFor({ timeout: 20_000 });
    await expect(dialog.locator('.version-bar').first().textContent()).resolves.toContain('Version 3.1.0');
    await expect(dialog.textContent()).resolves.toContain('<img src=x onerror=');
    expect(await dialog.locator('.body img').count()).toBe(0);
    expect(await page.evaluate(() => (window as { __changelogHit?: number }).__changelogHit)).toBeUndefined();
    await saveScreenshot(page, 'changelog');
    expect(await page.locator('[data-test=new-version-dot]').count()).toBe(0);
  });

  it('the problem report of a signed-in user carries the user, the machine and the settings, and is sent, not saved', async () => {
    const page = await openSignedIn();
    await page.evaluate(() => {
      setTimeout(() => {
        throw new Error('Broken while signed in');
      });
    });
    const toast = page.locator('.pel-snackbar.error');
    await toast.waitFor({ timeout: 10_000 });
    await toast.getByRole('button', { name: 'Report' }).click();
    const dialog = page.locator('mat-dialog-container#error-report-dialog');
    await dialog.waitFor({ timeout: 10_000 });
    await dialog.getByRole('button', { name: 'What is sent?' }).click();
    const environment = dialog.locator('pre.preview').nth(1);
    await environment.waitFor();
    expect(JSON.parse(await environment.innerText())).toMatchObject({
      machineId: expect.any(String),
      user: { _id: organiser().sub },
      userSettings: { loaded: true },
    });
    expect(await dialog.locator('.not-logged-in').count()).toBe(0);
    await saveScreenshot(page, 'problem report signed in');
  });

  it('Restore Tournament brings back the chain live at the deletion after two imports with Replace, whatever its ids sort as', async () => {
    // The first test of the file told the welcome dialog not to show again.
    const page = await openSignedIn();
    const tournamentId = generateId();
    // Internal ids chosen so that the chain live at the deletion does not sort first.
    const [first, second, live] = await Promise.all(
      [['Quay Cup', 'a'], ['Quay Cup, imported', 'b'], ['Quay Cup, imported again', 'c']].map(([name, prefix]) => versionSortedAs(tournamentId, name!, prefix!)),
    );
    await storeInPage(page, organiser().sub, [first!]);
    await expect.poll(() => rowNames(page), { timeout: 20_000 }).toContain('Quay Cup');
    for (const version of [second!, live!]) {
      await page.keyboard.down('Alt');
      await page.locator('app-tournament-list pel-icon-button[icon="upload"]').click();
      await page.keyboard.up('Alt');
      const dialog = page.locator('app-import-tournament-dialog');
      await dialog.locator('input[type="file"]').setInputFiles({
        name: 'quay-cup.json',
        mimeType: 'application/json',
        buffer: Buffer.from(JSON.stringify({ name: version.meta.name, transactions: version.transactions })),
      });
      await page.getByRole('button', { name: 'Replace', exact: true }).click();
      await dialog.waitFor({ state: 'detached' });
      await expect.poll(() => rowNames(page), { timeout: 20_000 }).toContain(version.meta.name);
    }
    const row = page.locator('tr.tournament-row', { hasText: 'Quay Cup, imported again' });
    await row.locator('[data-test=delete-tournament]').click();
    await page.locator('[data-test=confirm-delete]').click();
    await expect.poll(async () => (await rowNames(page)).filter((name) => name.startsWith('Quay Cup')), { timeout: 20_000 }).toEqual([]);

    await page.keyboard.press('Alt+Shift+KeyD');
    const debug = page.locator('app-tournament-list-debug-dialog');
    await debug.locator('pel-select mat-select').click();
    await page.locator('mat-option', { hasText: tournamentId }).first().click();
    await debug.locator('pel-button', { hasText: 'Restore Tournament' }).click();
    await expect.poll(async () => (await rowNames(page)).filter((name) => name.startsWith('Quay Cup')), { timeout: 20_000 }).toEqual([
      'Quay Cup, imported again',
    ]);
    await saveScreenshot(page, 'restored');
  });
});

/** A version of the tournament whose internal ids start with the prefix, which decides where it sorts among others. */
async function versionSortedAs(tournamentId: string, name: string, prefix: string): Promise<StoredTournament> {
  const version = await storedTournament(name, '2026-06-01T09:00:00.000Z', { tournamentId });
  const transactions = version.transactions.map((transaction) => {
    const internalId = `${prefix}${transaction.number}`;
    const basedOn = transaction.number === 0 ? null : `${prefix}${transaction.number - 1}`;
    return { ...transaction, internalId, basedOn, _id: transactionDocId(tournamentId, transaction.number, internalId) };
  });
  return { meta: { ...version.meta, lastTransactionId: transactions.at(-1)!.internalId }, transactions };
}

// The player database pages in Chromium against the local services (free ports, fixture federation
// databases), signed in programmatically: keeping local players, federation players after joining
// an organisation, and the unknown players of an ended tournament.
import 'fake-indexeddb/auto';
import type { Locator, Page } from 'playwright-core';

import { createAccount, newDataDir, signIn, startServiceProcess, userPool, type ServiceProcess } from '../services/testing/service-process';
import { PelDatabasePouch } from '../web/sync/user-documents/pel-database-pouch';
import { unexpectedErrors, useBrowserApp, waitForStart } from './support/app-fixture';
import { saveScreenshot } from './support/browser';
import { writeEventLog } from './support/event-log-seed';
import { storeSession } from './support/local-services';
import { checkInTournament } from './support/check-in-tournament';
import { runningSwissTournament } from './support/swiss-tournament';

let services: ServiceProcess;

/** The edition configuration as served, pointed at this file's run of the services. */
function editionConfig(text: string): string {
  const config = JSON.parse(text) as Record<string, unknown> & { awsConfig: { Auth: Record<string, unknown> } };
  const both = (url: string) => ({ development: url, production: url });
  config['backendUrl'] = both(services.backendUrl);
  config['socketUrl'] = both(`ws://127.0.0.1:${services.ports.backend}`);
  config['couchDb'] = both(services.documentUrl);
  config.awsConfig.Auth['endpoint'] = services.identityUrl;
  return JSON.stringify(config);
}

const app = useBrowserApp({ editionConfig });
const HOST = 'petanque.localhost';
const BLANK = '/i18n/player-db/en.json';
const SETTINGS_ID = 'petanque-pel-user-settings';
const WLMCA = 'playerdb-petanque-wlmca';

type Account = { username: string; password: string; sub: string };
type StoredSettings = { _id: string; _rev?: string; [member: string]: unknown };

const LINKED_SET_UP = { useExternalDatabase: true, usePlayerRating: true, useMemberStatus: true, useMemberId: false };

describe('player database', () => {
  let accounts: Record<'ada' | 'ben' | 'cleo' | 'dan', Account>;

  beforeAll(async () => {
    const dataDir = newDataDir();
    const make = (username: string) => createAccount(dataDir, { username, email: `${username}@example.test` });
    accounts = { ada: make('ada'), ben: make('ben'), cleo: make('cleo'), dan: make('dan') };
    services = await startServiceProcess(dataDir);
  });
  afterAll(() => services.stop(), 30_000);

  /** The user's database on the document server, written with the user's own token. */
  async function serverDatabase(account: Account): Promise<PelDatabasePouch> {
    const outcome = await signIn(userPool(services), account.username, account.password);
    if (outcome.kind !== 'signedIn') throw new Error(`${account.username} did not get a session`);
    const token = outcome.session.getAccessToken().getJwtToken();
    return new PelDatabasePouch(`${services.documentUrl}/userdb-${PelDatabasePouch.convertUserNameToHex(account.sub)}`, {
      fetch: (url, options) => {
        const headers = new Headers(options?.headers);
        headers.set('Authorization', `Bearer ${token}`);
        return fetch(url, { ...options, headers });
      },
    });
  }

  /** Settings as another device left them; the application pulls them on sign-in. */
  async function storeSettings(account: Account, settings: Record<string, unknown>): Promise<void> {
    const database = await serverDatabase(account);
    await database.pouch.put({ _id: SETTINGS_ID, type: 'user-settings', theme: 'system', welcomeDialogDismissed: true, ...settings });
    await database.pouch.close();
  }

  async function openSignedIn(account: Account, path: string, prepare?: (page: Page) => Promise<void>): Promise<Page> {
    // A plain file first, so that the routes and the session are in place before the program starts.
    const page = await app.open(BLANK, { host: HOST });
    await storeSession(page.context(), services, account);
    await prepare?.(page);
    await page.goto(page.url().replace(BLANK, path));
    await waitForStart(page);
    return page;
  }

  const button = (scope: Page | Locator, name: string) => scope.locator(`[data-test="${name}"] button`).first();
  const field = (scope: Page | Locator, name: string) => scope.locator(`[data-test="${name}"] input, [data-test="${name}"] textarea`).first();
  const rows = (page: Page) => page.locator('[data-test="player-row"]');

  it('sets up, adds, edits with cleared fields, tags and deletes a player', async () => {
    const page = await openSignedIn(accounts.ada, '/player-db');
    await page.locator('[data-test="player-db-intro"]').waitFor();
    expect(await page.locator('[data-test="add-player"]').count()).toBe(0);
    await button(page, 'setup-player-db').click();
    await page.waitForURL(/\/player-db\/settings$/);
    for (const name of ['use-rating', 'use-member']) await page.locator(`[data-test="${name}"] input[type=checkbox]`).check();
    await saveScreenshot(page, 'set-up');
    await button(page, 'save-player-db-settings').click();
    await page.waitForURL(/\/player-db$/);

    await button(page, 'add-first-player').click();
    const add = page.locator('app-add-player-dialog');
    await field(add, 'first-name').fill('Ada');
    await field(add, 'last-name').fill('Lovelace');
    await field(add, 'nick-name').fill('Countess');
    await field(add, 'comment').fill('Keen on doubles');
    await add.locator('[data-test="member"] input[type=checkbox]').check();
    await button(add, 'add-player-next').click();
    await add.waitFor({ state: 'detached' });
    await rows(page).filter({ hasText: 'Ada Lovelace' }).waitFor();
    expect(await rows(page).first().innerText()).toContain('Keen on doubles');
    expect(await page.locator('[data-test="member-badge"]').count()).toBe(1);

    // Tags from the side panel are stored at once.
    await rows(page).first().click();
    const panel = page.locator('app-player-side-panel');
    const tagInput = panel.locator('input[data-test="tag-input"]');
    await tagInput.fill('Youth');
    await tagInput.press('Enter');
    await page.locator('[data-test="player-tag"]', { hasText: 'youth' }).waitFor();
    await saveScreenshot(page, 'tagged');

    // A rating set in the panel (stored at once) survives the next Save of the edit dialog.
    const stars = panel.locator('[data-test="panel-rating"] .stars');
    await stars.focus();
    await stars.press('End');
    await stars.press('Enter');

    // Clearing the comment and nickname and unticking Member removes them from the stored record.
    await button(panel, 'edit-player').click();
    const edit = page.locator('app-edit-local-player-dialog');
    await field(edit, 'comment').fill('');
    await field(edit, 'nick-name').fill('');
    await edit.locator('[data-test="member"] input[type=checkbox]').uncheck();
    await button(edit, 'save-player').click();
    await edit.waitFor({ state: 'detached' });
    // The row as it settles: on a busy machine the old row can still be drawn once after the save.
    const shownRow = async () => ({
      members: await page.locator('[data-test="member-badge"]').count(),
      comment: await page.locator('[data-test="player-comment"]').first().innerText(),
      tags: await page.locator('[data-test="player-tag"]').allInnerTexts(),
    });
    await expect.poll(shownRow).toEqual({ members: 0, comment: '', tags: ['YOUTH'] });
    const server = await serverDatabase(accounts.ada);
    // The edit's own revision: an earlier one may reach the server first and already carry the tag.
    const storedPlayer = async () =>
      (await server.pouch.allDocs<Record<string, unknown>>({ include_docs: true })).rows.map((row) => row.doc).find((doc) => doc?.['type'] === 'player');
    await expect
      .poll(async () => {
        const doc = await storedPlayer();
        return doc && { ...doc, kept: ['comment', 'nickName', 'member'].filter((cleared) => doc[cleared] !== undefined) };
      }, { timeout: 20_000 })
      .toMatchObject({ firstName: 'Ada', lastName: 'Lovelace', rating: 5, tags: [expect.objectContaining({ name: 'youth' })], kept: [] });
    await saveScreenshot(page, 'rating kept after edit');
    expect(String((await storedPlayer())!['_id'])).toMatch(/^petanque-player-[0-9A-Z]{16}$/);
    await server.pouch.close();

    // The column chooser hides a column at once; Player cannot be unticked.
    await button(page, 'player-db-menu').click();
    await page.locator('[data-test="edit-columns"]').click();
    await page.locator('[data-test="column-comment"] input[type=checkbox]').uncheck();
    await expect.poll(() => page.locator('th.mat-column-comment').count()).toBe(0);
    expect(await page.locator('[data-test="column-player"] input[type=checkbox]').isDisabled()).toBe(true);
    await page.locator('.cdk-overlay-backdrop').first().click({ position: { x: 5, y: 400 } });
    await expect.poll(() => page.locator('.cdk-overlay-backdrop').count()).toBe(0);

    // The hidden maintenance dialog of the area.
    await page.keyboard.press('Alt+Shift+KeyD');
    const debug = page.locator('[data-test="player-db-debug"]');
    await debug.waitFor();
    await button(debug, 'fix-source').click();
    await debug.locator('pel-dialog-header .close-btn button').click();
    await debug.waitFor({ state: 'detached' });

    await button(panel, 'edit-player').click();
    await button(edit, 'delete-player').click();
    await page.locator('pel-confirmation-dialog pel-button button').last().click();
    await button(page, 'add-first-player').waitFor();
    expect(await rows(page).count()).toBe(0);
  });

  it('adds players one after another with "Add another player": Save has the focus, nothing lies over it, every player is stored', async () => {
    await storeSettings(accounts.dan, { localDatabaseSettings: { ...LINKED_SET_UP, useExternalDatabase: false } });
    const page = await openSignedIn(accounts.dan, '/player-db');
    await button(page, 'add-first-player').click();
    const add = page.locator('app-add-player-dialog');
    const save = button(add, 'add-player-next');
    // The form opens with its main button focused, so that Enter saves.
    await page.waitForFunction(() => document.activeElement?.closest('[data-test="add-player-next"]'), undefined, { timeout: 5_000 });
    await add.locator('[data-test="add-another"] input[type=checkbox]').check();
    const names = [['Ada', 'Brun'], ['Basile', 'Caron'], ['Céline', 'Dumas'], ['Denis', 'Ferrand']];
    for (const [first, last] of names) {
      await field(add, 'first-name').fill(first!);
      await field(add, 'last-name').fill(last!);
      // The topmost element at Save's centre is Save itself: no toast or card over the dialog's main button.
      expect(await save.evaluate((element) => {
        const box = element.getBoundingClientRect();
        return element.contains(document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2));
      })).toBe(true);
      await save.click();
      await expect.poll(() => field(add, 'first-name').inputValue()).toBe('');
    }
    await saveScreenshot(page, 'add another player');
    expect(await page.locator('.pel-snackbar').count()).toBe(0);
    await add.locator('pel-dialog-header .close-btn button').click();
    await add.waitFor({ state: 'detached' });
    await expect.poll(() => rows(page).count()).toBe(names.length);
    expect(unexpectedErrors(app.errors)).toEqual([]);
  });

  it('after joining an organisation, its federation players are in the merged search and are taken over with their club', async () => {
    await storeSettings(accounts.ben, { enabledPlayerDatabases: ['local', WLMCA], localDatabaseSettings: LINKED_SET_UP });
    const page = await openSignedIn(accounts.ben, '/player-db');
    const federationRows = (dialog: Locator) => dialog.locator('.row:has(app-db-player-option)');

    await button(page, 'add-first-player').click();
    let add = page.locator('app-add-player-dialog');
    await field(add, 'add-player-search').fill('Berger');
    await add.locator('app-command-option').waitFor();
    expect(await federationRows(add).count()).toBe(0);
    await add.locator('pel-dialog-header .close-btn button').click();

    await page.goto(page.url().replace('/player-db', '/account/organizations'));
    const card = page.locator('[data-organization="wlmca"]');
    await card.locator('pel-button.join button').click();
    await page.locator('app-join-organization-dialog pel-checkbox input[type=checkbox]').check();
    await page.locator('app-join-organization-dialog pel-button.confirm button').click();
    await card.locator('.member').waitFor();

    await page.locator('app-sidebar-item').nth(1).click();
    await page.waitForURL(/\/player-db$/);
    await button(page, 'add-first-player').click();
    add = page.locator('app-add-player-dialog');
    await field(add, 'add-player-search').fill('Berger');
    await federationRows(add).first().waitFor({ timeout: 40_000 });
    await saveScreenshot(page, 'federation search');
    const chosen = (await federationRows(add).first().innerText()).trim();
    expect(chosen).toContain('Berger');

    await federationRows(add).first().click();
    const record = add.locator('app-external-player-details [data-state="found"]');
    await record.waitFor();
    expect(await record.innerText()).toMatch(/WLMCA\d{6}/);
    await button(add, 'add-player-next').click();
    expect(await field(add, 'last-name').isDisabled()).toBe(true);
    expect(await field(add, 'last-name').inputValue()).toBe('Berger');
    await button(add, 'add-player-next').click();
    await add.waitFor({ state: 'detached' });
    const row = rows(page).filter({ hasText: 'Berger' });
    await row.waitFor();
    // The club column shows the club of the linked record.
    expect((await row.locator('app-external-player-clubs').innerText()).trim()).not.toBe('');
  });

  it('the check-in desk finds a federation player of the joined organisation and checks it in', async () => {
    // Ben joined the organisation in the case before; his settings name its database.
    const seed = await checkInTournament('e2e-federation-desk', [{ name: 'Singles', shortName: 'S', entryType: 'single' }], {
      userId: accounts.ben.sub,
      sport: 'petanque',
    });
    const eventLog = { ...seed.rows, databaseName: `pel-database-petanque-${accounts.ben.sub}` };
    const page = await openSignedIn(accounts.ben, `/${seed.tournamentId}/entries`, (blank) => writeEventLog(blank, eventLog));
    await page.waitForURL((url) => url.pathname.endsWith('/entries/check-in'), { timeout: 30_000 });
    const desk = page.locator('app-add-entries app-search-field input');
    await desk.waitFor();

    // The organiser types once the desk lists the federation's players (the local database holds only the one
    // taken over before): a name typed earlier keeps "Without Database" highlighted when they come in.
    const players = page.locator('app-add-entries app-db-player-option');
    await expect.poll(() => players.count(), { timeout: 40_000 }).toBeGreaterThan(1);
    await desk.fill('Berger');
    // "Without Database" is listed once the rows of the typed name are drawn.
    await page.locator('app-add-entries app-command-option').waitFor();
    const highlighted = page.locator('app-add-entries app-search-list .row.active app-db-player-option');
    await expect.poll(() => highlighted.innerText()).toContain('Berger');
    // Beside the results, the highlighted player's federation record tells players of one name apart.
    const details = page.locator('app-add-entries app-search-field app-db-player-details');
    await expect.poll(() => details.innerText()).toMatch(/National ID[\s\S]*Club/);
    expect(await page.locator('app-add-entries app-search-field .footer').innerText()).toMatch(/Navigate[\s\S]*Select[\s\S]*Dismiss/);
    await saveScreenshot(page, 'desk federation search');
    // With the one discipline, Enter on the player checks it in at once.
    await page.keyboard.press('Enter');

    const checkedIn = page.locator('app-check-in-entry-list app-check-in-entry-list-item app-entry-name');
    await expect.poll(() => checkedIn.allInnerTexts(), { timeout: 30_000 }).toEqual([expect.stringContaining('Berger')]);
    expect(await desk.inputValue()).toBe('');
    await saveScreenshot(page, 'desk federation player checked in');
  });

  it('ending a tournament keeps its typed names as unknown players, which the review adds to the database', async () => {
    await storeSettings(accounts.cleo, { enabledPlayerDatabases: ['local'], localDatabaseSettings: LINKED_SET_UP });
    const seed = await runningSwissTournament('e2e-unknown-cup', 'petanque');
    const eventLog = { ...seed.rows, databaseName: `pel-database-petanque-${accounts.cleo.sub}` };
    // The player database page first: its empty table shows that the set-up has arrived from the server.
    const page = await openSignedIn(accounts.cleo, '/player-db', (blank) => writeEventLog(blank, eventLog));
    await button(page, 'add-first-player').waitFor({ timeout: 20_000 });
    await page.goto(new URL(`/${seed.tournamentId}/${seed.disciplineId}/${seed.stageId}/main`, page.url()).href);
    await page.locator('app-tournament-overflow-menu .overflow-trigger button').click();
    await page.locator('.end-tournament').click();
    await page.locator('app-snackbar-tournament-finished').waitFor();
    // The tournament shows as finished before the ending has stored the list; the page is left only once
    // the list has gone on to the server, so that a slow moment of the machine cannot cut the save short.
    const server = await serverDatabase(accounts.cleo);
    const listed = async () => (await server.pouch.allDocs()).rows.some((row) => row.id.includes('unknown-players-'));
    await expect.poll(listed, { timeout: 30_000 }).toBe(true);
    await server.pouch.close();

    await page.goto(new URL('/player-db', page.url()).href);
    const banner = page.locator('[data-test="unknown-players-banner"]');
    await banner.getByText('8 New Players').waitFor({ timeout: 20_000 });
    await banner.locator('pel-button').last().locator('button').click();
    const review = page.locator('app-review-unknown-players-dialog');
    const players = review.locator('[data-test="review-player"]');
    await expect.poll(() => players.count()).toBe(8);
    await saveScreenshot(page, 'review');

    await button(players.filter({ hasText: 'Anna' }), 'review-player-add').click();
    await expect.poll(() => players.count()).toBe(7);
    await button(players.filter({ hasText: 'Ben' }), 'review-player-review').click();
    await review.locator('[data-test="review-header"]').getByText('Spring Swiss').waitFor();
    // A single typed word is a last name to the name parser.
    expect(await field(review, 'last-name').inputValue()).toBe('Ben');
    await button(review, 'review-save').click();
    await expect.poll(() => players.count()).toBe(6);
    await review.locator('pel-dialog-header .close-btn button').click();

    await rows(page).filter({ hasText: 'Anna' }).waitFor();
    await rows(page).filter({ hasText: 'Ben' }).waitFor();
    await banner.getByText('6 New Players').waitFor();
  });
});

// The display editors in Chromium: the screen editor opened from the management page changes what an
// open display tab shows, and the standalone editor edits a configuration against its sample tournament.
import type { Page } from 'playwright-core';

import { createAccount, newDataDir, startServiceProcess, type ServiceProcess } from '../services/testing/service-process';
import { tournamentOnCourts } from './display/courts-tournament';
import { unexpectedErrors, useBrowserApp, waitForStart } from './support/app-fixture';
import { saveScreenshot } from './support/browser';
import { writeEventLog } from './support/event-log-seed';
import { routeConfigToServices, storeSession } from './support/local-services';

const app = useBrowserApp();
const BLANK = '/i18n/display/en.json';
const EDITED_TEXT = 'Welcome to the final';
// The edition whose configuration the local services' sign-in serves.
const HOST = 'petanque.localhost';

let services: ServiceProcess;
let account: { username: string; password: string; sub: string };

beforeAll(async () => {
  const dataDir = newDataDir();
  account = createAccount(dataDir, { username: 'eda', email: 'eda@example.test' });
  services = await startServiceProcess(dataDir);
});
afterAll(() => services?.stop(), 30_000);

/** A signed-in tournament tab on its management page, and a display tab of the same profile. */
async function openManagementAndDisplay(tournamentId = 'e2e-display-editor'): Promise<{ main: Page; display: Page }> {
  const seed = await tournamentOnCourts(tournamentId, 'petanque');
  const main = await app.open(BLANK, { host: HOST });
  await routeConfigToServices(main.context(), services);
  await storeSession(main.context(), services, account);
  // Into the signed-in user's event log, from the plain file: the program then starts only once,
  // before its service worker (whose requests the routes never see) takes over the tabs.
  await writeEventLog(main, { ...seed.rows, databaseName: `pel-database-petanque-${account.sub}` });
  await main.goto(main.url().replace(BLANK, `/${seed.tournamentId}/${seed.disciplineId}/${seed.stageId}/main`));
  await waitForStart(main);
  await main.locator('app-discipline app-round-list').waitFor();
  const display = await app.open('/display', { host: HOST });
  await display.setViewportSize({ width: 1280, height: 720 });
  await display.locator('display-app-screen-view gridster').waitFor();
  await main.locator('app-sidebar-highlight-item[icon="tv"]').click();
  await main.waitForURL(/\/displays$/);
  await main.locator('app-manage-displays app-simple-display-manager display-app-screen-view').waitFor();
  return { main, display };
}

/** Collects the browser's alert texts and accepts them. */
function alertsOf(page: Page): string[] {
  const alerts: string[] = [];
  page.on('dialog', (dialog) => {
    alerts.push(dialog.message());
    void dialog.accept();
  });
  return alerts;
}

describe('display editors', () => {
  it('the screen editor from the management page adds a widget whose saved options reach the open display', async () => {
    const { main, display } = await openManagementAndDisplay();
    await display.locator('gridster-item[data-widget=image]').waitFor();
    const [editor] = await Promise.all([main.context().waitForEvent('page'), main.locator('[data-test=open-display-editor]').click()]);
    editor.on('pageerror', (error) => app.errors.push(error.message));
    await editor.setViewportSize({ width: 1600, height: 900 });
    // The editor receives the user's configuration and the live tournament from the tournament tab.
    await editor.locator('display-app-screen-editor .editor-bar').waitFor({ timeout: 30_000 });
    await expect.poll(() => editor.locator('[data-test=editor-screen] .mat-mdc-select-value').innerText()).toBe('Logo');

    // A new standings table takes one cell; its frame shows where it lies, to be grabbed and resized.
    await editor.locator('[data-test=add-widget]').click();
    await editor.locator('[data-widget-type=standings-table]').click();
    const table = editor.locator('display-app-screen-view gridster-item[data-widget=standings-table]');
    await table.waitFor();
    expect(await table.evaluate((item) => getComputedStyle(item).outlineStyle)).toBe('dashed');
    expect((await table.boundingBox())!.width).toBeGreaterThan(20);
    await table.locator('.widget-actions pel-icon-button').first().dispatchEvent('click');
    await expect.poll(() => table.count()).toBe(0);

    await editor.locator('[data-test=add-widget]').click();
    await editor.locator('[data-widget-type=text]').click();
    const added = editor.locator('display-app-screen-view gridster-item[data-widget=text]');
    await added.waitFor();
    // The full-screen snow lies on a higher layer, so the pointer cannot reach the frame's buttons.
    await added.locator('.widget-actions pel-icon-button').nth(1).dispatchEvent('click');
    const settings = editor.locator('display-app-widget-settings-dialog');
    await settings.locator('[data-option=content] textarea').fill(EDITED_TEXT);
    await saveScreenshot(editor, 'widget settings');
    await settings.locator('[data-test=settings-save]').click();
    await expect.poll(() => added.innerText()).toContain(EDITED_TEXT);

    await editor.locator('[data-test=editor-save]').click();
    await editor.locator('display-app-save-screen-dialog [data-test=save-screen]').click();
    await saveScreenshot(editor, 'editor after saving');

    const shown = display.locator('gridster-item[data-widget=text]');
    await expect.poll(() => shown.innerText().catch(() => ''), { timeout: 30_000 }).toContain(EDITED_TEXT);
    await saveScreenshot(display, 'display after the save');
    // The management page's preview follows the user's stored configuration too.
    await expect.poll(() => main.locator('app-simple-display-manager gridster-item[data-widget=text]').innerText().catch(() => ''), { timeout: 30_000 }).toContain(EDITED_TEXT);
    expect(app.errors).toEqual([]);
  }, 300_000);

  it('the screen editor refuses a save the main window would refuse, says why, and the display keeps its screen', async () => {
    const { main, display } = await openManagementAndDisplay('e2e-display-editor-refused');
    // The display and the settings card of the management page, as the user sees them.
    expect(await display.title()).toMatch(/ – Display$/);
    const card = main.locator('app-simple-display-manager pel-card.settings');
    const overflowing = await card.evaluate((settings) => {
      const edge = settings.getBoundingClientRect().right;
      return [...settings.querySelectorAll('app-display-widget-controls pel-text-field input')]
        .filter((input) => input.getBoundingClientRect().right > edge)
        .map((input) => input.closest('[data-control]')?.getAttribute('data-control'));
    });
    expect(overflowing).toEqual([]);
    await expect.poll(() => card.locator('app-display-widget-controls pel-text-field input').count()).toBeGreaterThan(0);
    await saveScreenshot(main, 'display settings');

    const [editor] = await Promise.all([main.context().waitForEvent('page'), main.locator('[data-test=open-display-editor]').click()]);
    editor.on('pageerror', (error) => app.errors.push(error.message));
    await editor.setViewportSize({ width: 1600, height: 900 });
    await editor.locator('display-app-screen-editor .editor-bar').waitFor({ timeout: 30_000 });
    // The preview is as wide as the chosen resolution at most, and centred in the window.
    const box = () =>
      editor.locator('display-app-responsive-preview').evaluate((preview) => {
        const { left, width } = preview.getBoundingClientRect();
        const space = preview.parentElement!.getBoundingClientRect();
        const [before, after] = [left - space.left, space.right - left - width];
        return { width: Math.round(width), space: Math.round(space.width), centred: Math.abs(before - after) < 1 };
      });
    const full = await box();
    expect(full).toEqual({ width: full.space, space: full.space, centred: true });
    await editor.locator('[data-test=editor-resolution]').click();
    await editor.locator('mat-option', { hasText: '720p' }).click();
    await expect.poll(async () => ({ ...(await box()), space: 0 })).toEqual({ width: 1280, space: 0, centred: true });
    await saveScreenshot(editor, 'preview at 720p');
    await editor.locator('[data-test=editor-font-size]').fill('0');
    await editor.locator('[data-test=editor-save]').click();
    const refusal = editor.locator('[data-test=editor-refused]');
    await expect.poll(() => refusal.innerText().catch(() => '')).toContain('The screen was not saved');
    expect(await refusal.innerText()).toContain('fontSize must be a number above 0');
    expect(await editor.locator('display-app-save-screen-dialog').count()).toBe(0);
    await saveScreenshot(editor, 'refused save');
    expect(await display.locator('display-app-screen-view gridster').evaluate((grid) => (grid as HTMLElement).style.fontSize)).not.toBe('0px');
    expect(app.errors).toEqual([]);
  }, 300_000);

  it('the screen list shows every screen name whole on one line', async () => {
    const page = await app.open('/display/standalone-editor', { host: HOST });
    await page.locator('[data-test=editor-screen]').click();
    const options = page.locator('mat-option');
    await options.first().waitFor();
    await saveScreenshot(page, 'screen list');
    expect(await options.allInnerTexts()).toEqual([
      'Logo',
      'Check-in',
      'Matches',
      'Matches + Next Matches',
      'Matches + Standings',
      'Matches + Next Matches + Standings',
      'Elimination Tree',
    ]);
    // The line boxes of each name's text: more than one is a wrapped name.
    const lines = await options.evaluateAll((all) =>
      all.map((option) => {
        const text = document.createRange();
        text.selectNodeContents(option.querySelector('.mdc-list-item__primary-text')!);
        return new Set([...text.getClientRects()].map((box) => box.top)).size;
      }),
    );
    expect(lines).toEqual(lines.map(() => 1));
  });

  it('the standalone editor draws the sample tournament, refuses a malformed configuration and hands back the JSON text', async () => {
    const page = await app.open('/display/standalone-editor');
    await page.setViewportSize({ width: 1600, height: 900 });
    const alerts = alertsOf(page);
    await page.locator('display-app-screen-editor .editor-bar').waitFor();

    await page.locator('[data-test=editor-screen]').click();
    await page.locator('mat-option', { hasText: /^\s*Matches \+ Next Matches \+ Standings\s*$/ }).click();
    await expect.poll(() => page.locator('display-app-current-match-row').count(), { timeout: 30_000 }).toBe(6);
    await expect.poll(() => page.locator('display-app-standings-table .row').count(), { timeout: 30_000 }).toBeGreaterThan(10);
    await saveScreenshot(page, 'sample tournament');


    await page.locator('[data-test=load-config]').click();
    const load = page.locator('display-app-load-config-dialog');
    await load.locator('textarea').fill('{"_id": "mine", "screens": "x"}');
    await load.locator('[data-test=load-config-json]').click();
    await expect.poll(() => alerts).toEqual([expect.stringContaining('screens must be a list')]);
    await expect(load.isVisible()).resolves.toBe(true);
    await load.locator('button', { hasText: 'Cancel' }).click();

    await page.locator('[data-test=editor-save]').click();
    const saved = page.locator('display-app-save-config-dialog textarea');
    const text = JSON.parse(await saved.inputValue()) as Record<string, unknown>;
    expect(Object.keys(text)).toEqual(['screens', 'themes', '_attachments']);
    await saveScreenshot(page, 'saved text');
    await page.locator('display-app-save-config-dialog button', { hasText: 'Close' }).click();

    // A screen of the last matches under the tournament's name draws the sample's data.
    const screen = {
      _id: 'last',
      name: 'Last Matches',
      gridConfig: { minCols: 24, maxCols: 24, minRows: 14, maxRows: 14 },
      fontSize: 20,
      widgets: [
        { _id: 'name', type: 'tournament-name', x: 0, y: 0, cols: 24, rows: 2, options: { fontSize: 48 } },
        { _id: 'last', type: 'prev-matches', x: 0, y: 2, cols: 12, rows: 12 },
      ],
    };
    await page.locator('[data-test=load-config]').click();
    await load.locator('textarea').fill(JSON.stringify({ _id: 'last-matches', screens: [screen] }));
    await load.locator('[data-test=load-config-json]').click();
    const lastMatches = page.locator('gridster-item[data-widget=prev-matches] .last-match-row');
    await expect.poll(() => lastMatches.count(), { timeout: 15_000 }).toBe(23);
    expect(await lastMatches.first().locator('.result').innerText()).toMatch(/^\d+ : \d+$/);
    await expect.poll(() => page.locator('gridster-item[data-widget=tournament-name] h1').innerText()).toBe('Spring Open');
    await saveScreenshot(page, 'last matches and tournament name');
    expect(unexpectedErrors(app.errors)).toEqual([]);
  }, 300_000);
});

// The venue display in Chromium: the tournament page and a display page in two tabs of one
// profile, fed over the display channel, driven from the management page.
import { mkdir } from 'node:fs/promises';
import jsQR from 'jsqr';
import type { Locator, Page } from 'playwright-core';
import { PNG } from 'pngjs';

import { createAccount, newDataDir, startServiceProcess, type ServiceProcess } from '../services/testing/service-process';
import { tournamentOnCourts } from './display/courts-tournament';
import { unexpectedErrors, useBrowserApp, waitForStart } from './support/app-fixture';
import { saveScreenshot } from './support/browser';
import { writeEventLog } from './support/event-log-seed';
import { routeConfigToServices, storeSession } from './support/local-services';
import type { SeededTournament } from './support/swiss-tournament';

const app = useBrowserApp();
const BLANK = '/i18n/display/en.json';
const WIDGET_SHOTS = 'test-results/browser/display-widgets';

type Account = { username: string; password: string; sub: string };

let services: ServiceProcess;
let accounts: Record<'ada' | 'bo', Account>;

beforeAll(async () => {
  const dataDir = newDataDir();
  const make = (username: string) => createAccount(dataDir, { username, email: `${username}@example.test` });
  accounts = { ada: make('ada'), bo: make('bo') };
  services = await startServiceProcess(dataDir);
}, 60_000);
afterAll(() => services?.stop(), 30_000);

/** A signed-in tournament tab on the seeded tournament's discipline page, and a display tab of the same profile. */
async function openTournamentAndDisplay(seed: SeededTournament, account: Account, host: string): Promise<{ main: Page; display: Page }> {
  const main = await app.open(BLANK, { host });
  await routeConfigToServices(main.context(), services);
  await storeSession(main.context(), services, account);
  await main.goto(main.url().replace(BLANK, '/pel-components'));
  await waitForStart(main);
  await writeEventLog(main, seed.rows);
  await main.goto(main.url().replace('/pel-components', `/${seed.tournamentId}/${seed.disciplineId}/${seed.stageId}/main`));
  await main.locator('app-discipline app-round-list').waitFor();
  const display = await app.open('/display', { host });
  await display.setViewportSize({ width: 1280, height: 720 });
  await display.locator('display-app-screen-view gridster').waitFor();
  return { main, display };
}

const matchRows = (page: Page) => page.locator('app-match-row');

/** Opens the result dialog of a row and types the left side's points; Enter saves. */
async function enterResultFromKeyboard(page: Page, row: number, leftPoints: string): Promise<void> {
  await matchRows(page).nth(row).locator('button.centre').click();
  const dialog = page.locator('app-points-input-dialog');
  await dialog.waitFor();
  await page.waitForFunction(() => document.activeElement?.matches('app-points-input-dialog .side.left'));
  await page.keyboard.type(leftPoints);
  await dialog.locator('.result').filter({ hasText: `${leftPoints} : 7` }).waitFor();
  await page.keyboard.press('Enter');
  await dialog.waitFor({ state: 'detached' });
}

/** Inside the running page: reloading it would make a new tournament-side service, which resets every display. */
async function openManagement(main: Page): Promise<void> {
  await main.locator('app-sidebar-highlight-item[icon="tv"]').click();
  await main.waitForURL(/\/displays$/);
  await main.locator('app-manage-displays app-simple-display-manager display-app-screen-view').waitFor();
}

async function chooseScreen(main: Page, name: string): Promise<void> {
  await main.locator('[data-test=display-screen] mat-select').click();
  await main.locator('mat-option', { hasText: new RegExp(`^\\s*${name}\\s*$`) }).click();
}

const backgroundOf = (display: Page) =>
  display.evaluate(() => getComputedStyle(document.documentElement).getPropertyValue('--color-external-background').trim());

async function widgetShot(widget: Locator, name: string): Promise<void> {
  await mkdir(WIDGET_SHOTS, { recursive: true });
  await widget.screenshot({ path: `${WIDGET_SHOTS}/${name}.png` });
}

describe('venue display', () => {
  it('follows the tournament page: a result reaches its match and standings widgets, and the management page switches screen and theme', async () => {
    const seed = await tournamentOnCourts('e2e-display-cup');
    const { main, display } = await openTournamentAndDisplay(seed, accounts.ada, 'localhost');

    // The management page sends its state at once: the default screen with the dark theme.
    await openManagement(main);
    await chooseScreen(main, 'Matches \\+ Next Matches \\+ Standings');
    const courts = display.locator('display-app-current-match-row');
    await expect.poll(() => courts.count(), { timeout: 30_000 }).toBe(4);
    await display.locator('display-app-standings-table pel-tournament-standings-table').waitFor();
    const firstCourt = courts.first();
    await expect.poll(() => firstCourt.locator('.name.left').innerText(), { timeout: 30_000 }).not.toBe('');
    const pairing = `${await firstCourt.locator('.name.left').innerText()} ${await firstCourt.locator('.name.right').innerText()}`;
    const winner = (await firstCourt.locator('.name.right').innerText()).trim();
    const winnerRow = display.locator('display-app-standings-table .row', { hasText: winner });
    const winnerBefore = await winnerRow.innerText();
    await saveScreenshot(display, 'before the result');

    await main.locator('[data-test=display-theme] mat-icon', { hasText: 'light_mode' }).click();
    await expect.poll(() => backgroundOf(display), { timeout: 30_000 }).toBe('#f6f6f6');
    await main.locator('[data-test=display-theme] mat-icon', { hasText: 'dark_mode' }).click();
    await expect.poll(() => backgroundOf(display), { timeout: 30_000 }).not.toBe('#f6f6f6');

    await main.locator('app-sidebar-highlight-item.discipline-item').click();
    await main.locator('app-discipline app-round-list').waitFor();
    const rowOfPairing = matchRows(main).filter({ hasText: winner }).first();
    const rowIndex = await matchRows(main).evaluateAll((rows, name) => rows.findIndex((row) => row.textContent?.includes(name)), winner);
    expect(rowIndex).toBeGreaterThanOrEqual(0);
    await enterResultFromKeyboard(main, rowIndex, '3');
    await expect.poll(() => rowOfPairing.getAttribute('class'), { timeout: 30_000 }).toContain('played');

    // The played match leaves its court, and the winner's standings row changes.
    await expect.poll(async () => `${await firstCourt.locator('.name.left').innerText().catch(() => '')} ${await firstCourt.locator('.name.right').innerText().catch(() => '')}`, { timeout: 15_000 }).not.toBe(pairing);
    await expect.poll(() => winnerRow.innerText(), { timeout: 15_000 }).not.toBe(winnerBefore);
    await saveScreenshot(display, 'after the result');
    expect(errorsOfEveryLoad(app.errors)).toEqual([]);
  }, 300_000);

  it('shows a decodable QR code of the result page and draws every widget kind', async () => {
    const seed = await tournamentOnCourts('e2e-display-petanque', 'petanque');
    const { main, display } = await openTournamentAndDisplay(seed, accounts.bo, 'petanque.localhost');

    // The tournament side sends the result-page address with the main configuration (its component test
    // covers that); here a main configuration carrying one arrives on the channel as the page posts it.
    const address = 'http://127.0.0.1:9/live/bo_club';
    await main.evaluate(async (resultPageUrl) => {
      const displayConfig = await (await fetch('/shared-assets/0/app-configurations/petanque/pel-display-config.json')).json();
      const state = { screenId: 'default', themeId: 'dark', displayWidgetControlValues: {} };
      const channel = new BroadcastChannel('pro-display-channel');
      // As the channel library posts it: its own envelope (type and time in microseconds) around the message.
      const message = { name: 'master_set_main_config', data: { displayConfig, state, generalConfig: { resultPageUrl } } };
      channel.postMessage({ type: 'message', time: Date.now() * 1000, data: message });
      channel.close();
    }, address);
    const qr = display.locator('gridster-item[data-widget=result-page-qr-code]');
    await qr.locator('svg').waitFor({ timeout: 30_000 });
    await display.waitForTimeout(500);
    expect(await decodeQr(qr)).toBe(address);
    await openManagement(main);
    const shots: [string, string[]][] = [
      ['Logo', ['image', 'result-page-qr-code', 'user-text', 'snow']],
      ['Check-in', ['text', 'registration-list']],
      ['Matches \\+ Next Matches \\+ Standings', ['current-matches', 'next-matches', 'standings-table']],
      ['Elimination Tree', ['elimination-tree']],
    ];
    for (const [screen, types] of shots) {
      await chooseScreen(main, screen);
      await display.locator(`gridster-item[data-widget=${types[0]}]`).first().waitFor();
      await display.waitForTimeout(500);
      if (screen === 'Check-in') await expect.poll(() => display.locator('display-app-registration-list li').count(), { timeout: 15_000 }).toBe(8);
      for (const type of types) await widgetShot(display.locator(`gridster-item[data-widget=${type}]`).first(), type);
      await saveScreenshot(display, screen.replace(/\\/g, ''));
    }
    expect(errorsOfEveryLoad(app.errors)).toEqual([]);
  }, 300_000);
});

/** Reads the code from a screenshot of the widget, with room around it for the quiet zone. */
async function decodeQr(widget: Locator): Promise<string | undefined> {
  const box = (await widget.boundingBox())!;
  const page = widget.page();
  const image = PNG.sync.read(await page.screenshot({ clip: { x: box.x - 12, y: box.y - 12, width: box.width + 24, height: box.height + 24 } }));
  return jsQR(new Uint8ClampedArray(image.data), image.width, image.height, { inversionAttempts: 'attemptBoth' })?.data;
}

/** What is unexpected, for each of the page's loads. */
function errorsOfEveryLoad(errors: readonly string[]): string[] {
  let rest = [...errors];
  for (let before = -1; before !== rest.length; ) {
    before = rest.length;
    rest = unexpectedErrors(rest);
  }
  return rest;
}

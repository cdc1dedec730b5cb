// The venue display in Chromium: the tournament page and a display page in two tabs of one
// profile, fed over the display channel, driven from the management page.
import { mkdir } from 'node:fs/promises';
import jsQR from 'jsqr';
import type { Locator, Page } from 'playwright-core';
import { PNG } from 'pngjs';

import { createAccount, newDataDir, signIn, startServiceProcess, userPool, type ServiceProcess } from '../services/testing/service-process';
import { inDatabaseOf, tournamentOnCourts } from './display/courts-tournament';
import { unexpectedErrors, useBrowserApp, waitForStart } from './support/app-fixture';
import { saveScreenshot, standingStill } from './support/browser';
import { writeEventLog } from './support/event-log-seed';
import { routeConfigToServices, storeSession } from './support/local-services';
import { runningEliminationTournament, type SeededTournament } from './support/swiss-tournament';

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
});
afterAll(() => services?.stop(), 30_000);

/** What the discipline page draws once its rounds are there: the round list, or the bracket of a knock-out. */
const ROUND_LIST = 'app-discipline app-round-list';
const BRACKET = 'app-discipline app-elimination .elimination-box';

/** A signed-in tournament tab on the seeded tournament's discipline page, and a display tab of the same profile. */
async function openTournamentAndDisplay(
  seed: SeededTournament,
  account: Account,
  { sport = 'table_soccer', drawn = ROUND_LIST }: { sport?: string; drawn?: string } = {},
): Promise<{ main: Page; display: Page }> {
  const host = sport === 'table_soccer' ? 'localhost' : `${sport}.localhost`;
  const main = await app.open(BLANK, { host });
  await routeConfigToServices(main.context(), services);
  await storeSession(main.context(), services, account);
  // Written before the program's first start, into the signed-in user's own database: a second load
  // would come from the program's service worker, past the test's routes to its services.
  await writeEventLog(main, inDatabaseOf(seed.rows, { sport, userId: account.sub }));
  await main.goto(main.url().replace(BLANK, `/${seed.tournamentId}/${seed.disciplineId}/${seed.stageId}/main`));
  await waitForStart(main);
  await main.locator(drawn).first().waitFor();
  const display = await app.open('/display', { host });
  await display.setViewportSize({ width: 1280, height: 720 });
  await display.locator('display-app-screen-view gridster').waitFor();
  return { main, display };
}

const matchRows = (page: Page) => page.locator('app-match-row');

/** Opens the result dialog of a row and types the left side's points; Enter saves. */
async function enterResultFromKeyboard(page: Page, row: number, leftPoints: string): Promise<void> {
  await matchRows(page).nth(row).locator('button.centre').click();
  await typeResult(page, leftPoints);
}

/** In the open result dialog: the left side's points, the winning score filled in for the right; Enter saves. */
async function typeResult(page: Page, leftPoints: string): Promise<void> {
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
    const { main, display } = await openTournamentAndDisplay(seed, accounts.ada);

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

  it('draws the running bracket, and a result entered in the tournament page moves its winner on', async () => {
    const seed = await runningEliminationTournament('e2e-display-knock-out');
    const { main, display } = await openTournamentAndDisplay(seed, accounts.ada, { drawn: BRACKET });
    await openManagement(main);
    await chooseScreen(main, 'Elimination Tree');

    // Eight players: four quarter-finals with both names, then the semi-finals and the final still open.
    const boxes = display.locator('display-app-elimination-tree .elimination-box');
    await expect.poll(() => boxes.count(), { timeout: 30_000 }).toBe(7);
    const namesIn = (box: Locator) => box.locator('.side').evaluateAll((sides) => sides.map((side) => (side as HTMLElement).innerText.trim()));
    await expect.poll(async () => (await namesIn(boxes.first())).filter(Boolean).length, { timeout: 15_000 }).toBe(2);
    const quarterFinal = (await namesIn(boxes.first())) as [string, string];
    const drawnNames = (await boxes.allInnerTexts()).join(' ');
    for (const name of ['Anna', 'Ben', 'Clara', 'David', 'Emma', 'Felix', 'Greta', 'Hugo']) expect(drawnNames).toContain(name);
    const boxesWith = (name: string) => boxes.filter({ hasText: name }).count();
    const winner = quarterFinal[1];
    expect(await boxesWith(winner)).toBe(1);
    await widgetShot(display.locator('gridster-item[data-widget=elimination-tree]'), 'elimination-tree');

    // A small display window: the bracket shrinks with it, the tree name does not, and still lies above the round labels.
    const tree = display.locator('gridster-item[data-widget=elimination-tree]');
    await display.setViewportSize({ width: 800, height: 450 });
    await expect.poll(() => nameClearOfBracket(tree), { timeout: 15_000 }).toEqual({ resized: true, inside: true, clear: true });
    await widgetShot(tree, 'elimination-tree-at-800x450');
    await display.setViewportSize({ width: 1280, height: 720 });

    // The management page's preview draws the screen at less than half size: the bracket still fits its frame.
    const preview = main.locator('app-simple-display-manager gridster-item[data-widget=elimination-tree]');
    await expect.poll(() => bracketFit(preview), { timeout: 15_000 }).toEqual({ inside: true, fills: true });
    await widgetShot(preview, 'elimination-tree-in-the-preview');

    // The same match in the tournament page's bracket: the right side wins 7 : 3.
    await main.locator('app-sidebar-highlight-item.discipline-item').click();
    const matchId = await boxes.first().getAttribute('data-match');
    await main.locator(`app-elimination .elimination-box[data-match="${matchId}"]`).click();
    await typeResult(main, '3');

    await expect.poll(() => boxesWith(winner), { timeout: 15_000 }).toBe(2);
    await expect.poll(() => boxes.first().locator('.side.winner').innerText(), { timeout: 15_000 }).toContain(winner);
    await saveScreenshot(display, 'bracket after the result');
    expect(errorsOfEveryLoad(app.errors)).toEqual([]);
  }, 300_000);

  it('shows a decodable QR code of the result page and draws every widget kind', async () => {
    const seed = await tournamentOnCourts('e2e-display-petanque', 'petanque');
    // The organiser's result page exists before the program starts: the displays get its address from the start-up.
    const slug = await createResultPage(accounts.bo, { sport: 'petanque', slug: 'bo_club', name: 'Bo Club' });
    const { main, display } = await openTournamentAndDisplay(seed, accounts.bo, { sport: 'petanque' });

    const qr = display.locator('gridster-item[data-widget=result-page-qr-code]');
    await qr.locator('svg').waitFor({ timeout: 30_000 });
    await standingStill(qr);
    expect(await decodeQr(qr)).toMatch(new RegExp(`^https://[^/]+/.*/${slug}$`));
    await openManagement(main);
    const shots: [string, string[]][] = [
      ['Logo', ['image', 'result-page-qr-code', 'user-text', 'snow']],
      ['Check-in', ['text', 'registration-list']],
      ['Matches \\+ Next Matches \\+ Standings', ['current-matches', 'next-matches', 'standings-table']],
    ];
    for (const [screen, types] of shots) {
      await chooseScreen(main, screen);
      await display.locator(`gridster-item[data-widget=${types[0]}]`).first().waitFor();
      for (const type of types) await standingStill(display.locator(`gridster-item[data-widget=${type}]`).first());
      if (screen === 'Check-in') await expect.poll(() => display.locator('display-app-registration-list li').count(), { timeout: 15_000 }).toBe(8);
      for (const type of types) await widgetShot(display.locator(`gridster-item[data-widget=${type}]`).first(), type);
      await saveScreenshot(display, screen.replace(/\\/g, ''));
    }
    expect(errorsOfEveryLoad(app.errors)).toEqual([]);
  }, 300_000);
});

/** Makes the user's result page on the backend, as the account page does; answers its slug. */
async function createResultPage(account: Account, page: { sport: string; slug: string; name: string }): Promise<string> {
  const outcome = await signIn(userPool(services), account.username, account.password);
  if (outcome.kind !== 'signedIn') throw new Error(`${account.username} did not get a session`);
  const response = await fetch(`${services.backendUrl}/${page.sport}/user/${account.sub}/result/page`, {
    method: 'POST',
    headers: { Authorization: outcome.session.getAccessToken().getJwtToken(), 'Content-Type': 'application/json' },
    body: JSON.stringify({ slug: page.slug, name: page.name }),
  });
  if (!response.ok) throw new Error(`result page not made: ${response.status} ${await response.text()}`);
  return page.slug;
}

/** Reads the code from a screenshot of the widget, with room around it for the quiet zone. */
async function decodeQr(widget: Locator): Promise<string | undefined> {
  const box = (await widget.boundingBox())!;
  const page = widget.page();
  const image = PNG.sync.read(await page.screenshot({ clip: { x: box.x - 12, y: box.y - 12, width: box.width + 24, height: box.height + 24 } }));
  return jsQR(new Uint8ClampedArray(image.data), image.width, image.height, { inversionAttempts: 'attemptBoth' })?.data;
}

/** Whether every bracket box lies inside the widget's frame, and the boxes span a good part of it one way. */
function bracketFit(widget: Locator): Promise<{ inside: boolean; fills: boolean }> {
  return widget.evaluate((item) => {
    const frame = item.querySelector('.elimination-tree')!.getBoundingClientRect();
    const boxes = [...item.querySelectorAll('.elimination-box')].map((box) => box.getBoundingClientRect());
    if (!boxes.length) return { inside: false, fills: false };
    const [left, top] = [Math.min(...boxes.map((b) => b.left)), Math.min(...boxes.map((b) => b.top))];
    const [right, bottom] = [Math.max(...boxes.map((b) => b.right)), Math.max(...boxes.map((b) => b.bottom))];
    const inside = left >= frame.left - 1 && top >= frame.top - 1 && right <= frame.right + 1 && bottom <= frame.bottom + 1;
    return { inside, fills: (right - left) / frame.width > 0.4 || (bottom - top) / frame.height > 0.4 };
  });
}

/**
 * Whether the widget has taken the window's new size, the bracket has been fitted into it again, and
 * the tree name lies above every box and round label of the bracket.
 */
function nameClearOfBracket(widget: Locator): Promise<{ resized: boolean; inside: boolean; clear: boolean }> {
  return widget.evaluate((item) => {
    const frame = item.querySelector('.widget-wrapper.elimination-tree')!.getBoundingClientRect();
    const name = item.querySelector('.tree-name')?.getBoundingClientRect();
    const parts = [...item.querySelectorAll('.elimination-box, .tree-label')].map((part) => part.getBoundingClientRect());
    const resized = frame.width <= window.innerWidth && frame.height <= window.innerHeight;
    if (!name || !parts.length) return { resized, inside: false, clear: false };
    const inside = Math.max(...parts.map((part) => part.bottom)) <= frame.bottom + 1 && Math.max(...parts.map((part) => part.right)) <= frame.right + 1;
    return { resized, inside, clear: Math.min(...parts.map((part) => part.top)) >= name.bottom - 1 };
  });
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

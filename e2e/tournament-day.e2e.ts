// A whole tournament day in Chromium, through the screens only, against the local services: sign in,
// set up a petanque swiss tournament, check 16 players in at the desk, play five rounds from the match
// manager, follow the standings and a display, play an elimination of the best eight, end, print,
// export and import the tournament on a second profile.
import { mkdtemp } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Locator, Page } from 'playwright-core';

import { useBrowserApp, waitForStart } from './support/app-fixture';
import { newContext, saveScreenshot } from './support/browser';
import { useLocalServices } from './support/local-service-fixture';
import { walkTimings } from './day/walk-timings';
import { printFinalTable } from './support/print-final-table';

const services = useLocalServices();
const app = useBrowserApp({ editionConfig: (text) => services.editionConfig(text) });
const PETANQUE = 'petanque.localhost';
const PLAYERS = ['Anna', 'Ben', 'Clara', 'David', 'Emma', 'Felix', 'Greta', 'Hugo', 'Ida', 'Jonas', 'Karla', 'Lukas', 'Mia', 'Noah', 'Olga', 'Paul'];
const COURTS = 8;
const ROUNDS = 5;
/** The benchmark's figures, recorded when it runs the walk (see e2e/day/tournament-day-bench.ts). */
const timings = walkTimings();

/** The machine may be busy: every wait gives the page up to 30 s. */
const poll = <T>(read: () => Promise<T> | T) => expect.poll(read, { timeout: 30_000, interval: 200 });

async function step(page: Page, name: string): Promise<void> {
  await saveScreenshot(page, name);
}

async function signIn(page: Page): Promise<void> {
  await waitForStart(page);
  await page.getByRole('heading', { name: 'Welcome back!' }).waitFor();
  const field = (control: string) => page.locator(`app-login-form [formcontrolname="${control}"] input`);
  await field('username').fill(services.organiser.username);
  await field('password').fill(services.organiser.password);
  await page.getByRole('button', { name: 'Log in', exact: true }).click();
  await page.waitForURL((url) => url.pathname === '/list', { timeout: 30_000 });
  await page.locator('app-tournament-list').waitFor();
  await dismissWelcome(page);
}

async function dismissWelcome(page: Page): Promise<void> {
  const dialog = page.locator('app-welcome-dialog');
  try {
    // It opens once the user's settings are read, which may take a while after the list shows.
    await dialog.waitFor({ timeout: 20_000 });
  } catch {
    return;
  }
  await dialog.locator('pel-checkbox').click();
  await dialog.locator('pel-button').click();
  await dialog.waitFor({ state: 'detached' });
  await page.locator('.cdk-overlay-backdrop').waitFor({ state: 'detached' });
}

/** Chooses a number in a kit number select by the option's leading number. */
async function chooseNumber(select: Locator, value: number): Promise<void> {
  await select.locator('mat-select').click();
  await select.page().locator('mat-option', { hasText: new RegExp(`^\\s*${value}\\b`) }).click();
}

/** The settings pages: name, courts, one swiss discipline; saved, then on to the entries. */
async function setUpTournament(page: Page, name: string): Promise<void> {
  await page.locator('[data-test=new-tournament]').click();
  await page.waitForURL(/\/settings\/info$/);
  await page.locator('app-info [data-test=tournament-name] input').fill(name);
  await chooseNumber(page.locator('app-info [data-test=num-courts]'), COURTS);
  await page.locator('app-new-tournament pel-button.to-settings').click();
  await page.waitForURL(/\/settings\/settings$/);
  await page.locator('sf-mode-card[data-mode=swiss]').click();
  await page.locator('app-discipline-options .mode-name', { hasText: 'Swiss' }).waitFor();
  await step(page, 'swiss discipline');
  await page.locator('app-new-tournament pel-button.save').click();
  await page.locator('text=Tournament settings saved successfully.').waitFor();
  await page.locator('app-new-tournament pel-button.add-entries button:not([disabled])').waitFor();
  await page.locator('app-new-tournament pel-button.add-entries').click();
  await page.locator('app-search-field input.query').waitFor();
}

/** The desk by keyboard: each name typed and confirmed with Enter. */
async function checkInPlayers(page: Page): Promise<void> {
  const input = page.locator('app-search-field input.query');
  await input.click();
  const listed = page.locator('app-check-in-entry-list app-check-in-entry-list-item');
  for (const [index, name] of PLAYERS.entries()) {
    await page.keyboard.type(name);
    await page.keyboard.press('Enter');
    await poll(() => listed.count()).toBe(index + 1);
  }
  await step(page, 'sixteen checked in');
}

/** With one planned discipline the button starts it straight away, without the choice of disciplines. */
async function startDiscipline(page: Page): Promise<void> {
  await page.locator('pel-button.start-disciplines').click();
  await page.waitForURL(/\/main$/, { timeout: 30_000 });
  await page.locator('app-main app-round-list').waitFor();
}

/** One result as entered: the names on each side and their points. */
interface Played {
  left: string;
  right: string;
  leftPoints: number;
  rightPoints: number;
}

const courtRow = (page: Page, court: number) => page.locator(`app-active-match-row[data-court="${court}"]`);
const sideName = (row: Locator, side: 'left' | 'right') => row.locator(`.cell.match .side.${side} app-entry-name`).innerText().then((text) => text.trim());

async function openMatchManager(page: Page): Promise<void> {
  await page.locator('app-sidebar-highlight-item[icon="star"]').click();
  await page.waitForURL(/\/active$/);
  await page.locator('app-active-match').waitFor();
}

async function openDiscipline(page: Page): Promise<void> {
  await page.locator('app-sidebar-highlight-item.discipline-item').click();
  await page.waitForURL(/\/main$/);
  await page.locator('app-main').waitFor();
}

/**
 * Enters a result from a court's row: the left side's points typed, the dialog completes the winner's.
 * A `timed` result counts for the benchmark's time from its confirmation to the standings shown.
 */
async function enterResultOnCourt(page: Page, row: Locator, leftPoints: number, { timed = false } = {}): Promise<Played> {
  const left = await sideName(row, 'left');
  const right = await sideName(row, 'right');
  await row.locator('.enter-result').click();
  const dialog = page.locator('app-points-input-dialog');
  await dialog.waitFor();
  await page.waitForFunction(() => document.activeElement?.matches('app-points-input-dialog .side.left'));
  await page.keyboard.type(String(leftPoints));
  const result = dialog.locator('.result').filter({ hasText: new RegExp(`^\\s*${leftPoints}\\s*:\\s*\\d+`) });
  await result.waitFor();
  const [, shown, other] = /(\d+)\s*:\s*(\d+)/.exec(await result.innerText())!;
  const confirm = () => page.keyboard.press('Enter');
  await (timed ? timings.confirmResult(page, confirm) : confirm());
  await dialog.waitFor({ state: 'detached' });
  return { left, right, leftPoints: Number(shown), rightPoints: Number(other) };
}

/** Every court runs a match of the round; each gets its result, the left side's points varying by court and round. */
async function playSwissRound(page: Page, round: number): Promise<Played[]> {
  await openMatchManager(page);
  await poll(() => page.locator('app-active-match-row .time-button.running').count()).toBe(COURTS);
  await step(page, `round ${round} on the courts`);
  const played: Played[] = [];
  for (let court = 1; court <= COURTS; court++) {
    const row = courtRow(page, court);
    await poll(() => row.locator('app-entry-name').count()).toBe(2);
    played.push(await enterResultOnCourt(page, row, 2 + ((round * 3 + court) % 8), { timed: true }));
  }
  return played;
}

/**
 * A display window beside the tournament page, on the screen of courts and standings chosen from the
 * displays page: it shows the eight matches on the courts.
 */
async function openDisplay(page: Page): Promise<Page> {
  const display = await app.open('/display', { host: PETANQUE });
  await display.setViewportSize({ width: 1280, height: 720 });
  await display.locator('display-app-screen-view gridster').waitFor();
  await page.bringToFront();
  await page.locator('app-sidebar-highlight-item[icon="tv"]').click();
  await page.waitForURL(/\/displays$/);
  await page.locator('[data-test=display-screen] mat-select').click();
  await page.locator('mat-option', { hasText: /^\s*Matches \+ Next Matches \+ Standings\s*$/ }).click();
  await poll(() => display.locator('display-app-current-match-row').count()).toBe(COURTS);
  await display.locator('display-app-standings-table pel-tournament-standings-table').waitFor();
  await poll(() => display.locator('display-app-current-match-row .name.left').first().innerText()).not.toBe('');
  return display;
}

/** The knock-out matches wait on their courts until announced: the manager's button announces them all. */
async function announceAll(page: Page): Promise<boolean> {
  const button = page.locator('pel-button.announce-all');
  try {
    await button.waitFor({ timeout: 10_000 });
  } catch {
    return false;
  }
  await button.click();
  return true;
}

/** The knock-out's places, from its list view: place and name of each of its eight players. */
async function readFinalTable(page: Page): Promise<{ place: string; name: string }[]> {
  await page.locator('app-main pel-view-switcher .segment').last().click();
  await poll(() => page.locator('app-standings-table .row:not(.head)').count()).toBe(8);
  await step(page, 'final table');
  return (await readStandings(page)).rows.map(({ place, name }) => ({ place, name }));
}

/** Exports the named tournament's database dump from the list and returns the saved file's path. */
async function exportFromList(page: Page, name: string): Promise<string> {
  await page.locator('app-tournament-list').waitFor();
  const row = page.locator('tr.tournament-row', { hasText: name });
  await row.locator('button[aria-label="download"]').click();
  const download = page.waitForEvent('download');
  await page.locator('.popover.export button', { hasText: 'Export as Database Dump (JSON)' }).click();
  const path = join(await mkdtemp(join(tmpdir(), 'pel-export-')), (await download).suggestedFilename());
  await (await download).saveAs(path);
  return path;
}

/** The standings table as shown: one record per row, the columns by their headings. */
async function readStandings(page: Page): Promise<{ heads: string[]; rows: { place: string; name: string; values: string[] }[] }> {
  const table = page.locator('app-standings-table').first();
  const heads = await table.locator('.row.head .col').allInnerTexts();
  const rows = await table.locator('.row:not(.head)').evaluateAll((all) =>
    all.map((row) => ({
      place: row.querySelector('.position')?.textContent?.trim() ?? '',
      name: row.querySelector('.name')?.textContent?.trim() ?? '',
      values: [...row.querySelectorAll('.col')].map((cell) => cell.textContent?.trim() ?? ''),
    })),
  );
  return { heads: heads.map((head) => head.trim()), rows };
}

/** Wins, Buchholz (the sum of the opponents' wins) and goal difference from the results entered. */
function expectedStandings(results: Played[]): Map<string, { wins: number; buchholz: number; difference: number }> {
  const wins = new Map<string, number>(PLAYERS.map((name) => [name, 0]));
  const opponents = new Map<string, string[]>(PLAYERS.map((name) => [name, []]));
  const difference = new Map<string, number>(PLAYERS.map((name) => [name, 0]));
  for (const { left, right, leftPoints, rightPoints } of results) {
    const winner = leftPoints > rightPoints ? left : right;
    wins.set(winner, wins.get(winner)! + 1);
    opponents.get(left)!.push(right);
    opponents.get(right)!.push(left);
    difference.set(left, difference.get(left)! + leftPoints - rightPoints);
    difference.set(right, difference.get(right)! + rightPoints - leftPoints);
  }
  return new Map(
    PLAYERS.map((name) => [
      name,
      { wins: wins.get(name)!, buchholz: opponents.get(name)!.reduce((sum, other) => sum + wins.get(other)!, 0), difference: difference.get(name)! },
    ]),
  );
}

const pairKey = (a: string, b: string) => [a, b].sort().join(' – ');

describe('a tournament day', () => {
  it('runs from sign-in to the imported final table', { timeout: 1_500_000 }, async () => {
    const page = await app.open('/login', { host: PETANQUE });
    await timings.begin(page);
    await signIn(page);
    await step(page, 'signed in');

    await setUpTournament(page, 'Harbour Day');
    await step(page, 'desk');
    await checkInPlayers(page);
    await startDiscipline(page);
    await step(page, 'started');

    const display = await openDisplay(page);
    timings.watchDisplay(display);
    await step(display, 'display with round 1');

    // Five swiss rounds: every player plays once a round, and no pairing comes twice.
    const results: Played[] = [];
    for (let round = 1; round <= ROUNDS; round++) {
      const played = await playSwissRound(page, round);
      const names = played.flatMap(({ left, right }) => [left, right]);
      expect(new Set(names).size).toBe(PLAYERS.length);
      expect(names.every((name) => PLAYERS.includes(name))).toBe(true);
      const earlier = new Set(results.map(({ left, right }) => pairKey(left, right)));
      expect(played.filter(({ left, right }) => earlier.has(pairKey(left, right)))).toEqual([]);
      results.push(...played);
      await openDiscipline(page);
      await poll(() => page.locator('app-match-row.played').count()).toBeGreaterThanOrEqual(COURTS);
      await step(page, `round ${round} played`);
      if (round < ROUNDS) await page.locator('pel-button.new-round').click();
    }

    // The standings after round 5 agree with the results entered; places follow wins, then Buchholz.
    const expected = expectedStandings(results);
    const standings = await readStandings(page);
    const column = (head: string) => standings.heads.indexOf(head);
    const shown = standings.rows.map(({ name, values }) => ({
      name,
      wins: Number(values[column('W')]),
      buchholz: Number(values[column('BH1')]),
      difference: Number(values[column('+/-')]),
    }));
    expect(standings.rows.map(({ place }) => place)).toEqual(PLAYERS.map((_, index) => String(index + 1)));
    expect(shown.map(({ name, ...values }) => [name, values])).toEqual(shown.map(({ name }) => [name, expected.get(name)]));
    for (const [index, row] of shown.entries()) {
      const next = shown[index + 1];
      if (next) expect(row.wins > next.wins || (row.wins === next.wins && row.buchholz >= next.buchholz), `${row.name} before ${next.name}`).toBe(true);
    }
    const best8 = shown.slice(0, 8).map(({ name }) => name);

    // An elimination of the best eight: the first round sets 1 against 8, 2 against 7 …
    await page.locator('app-main pel-dropdown-button .main').click();
    await page.waitForURL(/\/create-elimination$/);
    await chooseNumber(page.locator('app-tree-config-form [data-test=to-place]').first(), 8);
    await poll(() => page.locator('app-elimination-tree-box-preview .box').count()).toBeGreaterThan(0);
    await step(page, 'elimination preview');
    await page.locator('pel-button.start-elimination button').click();
    await page.waitForURL(/\/main$/, { timeout: 30_000 });
    await step(page, 'elimination started');

    await openMatchManager(page);
    await announceAll(page);
    await poll(() => page.locator('app-active-match-row .time-button.running').count()).toBe(4);
    const quarterFinals: string[] = [];
    for (let court = 1; court <= COURTS; court++) {
      const row = courtRow(page, court);
      if ((await row.locator('app-entry-name').count()) === 2) quarterFinals.push(pairKey(await sideName(row, 'left'), await sideName(row, 'right')));
    }
    expect(quarterFinals.sort()).toEqual([0, 1, 2, 3].map((seed) => pairKey(best8[seed]!, best8[7 - seed]!)).sort());
    await step(page, 'quarter-finals on the courts');

    // Played out from the match manager, each match as a court shows it, until no match is left.
    const knockOut: Played[] = [];
    const open = page.locator('app-active-match-row .enter-result');
    for (let match = 0; ; match++) {
      const waiting = await open
        .first()
        .waitFor({ timeout: 5_000 })
        .then(() => true)
        .catch(() => false);
      if (!waiting && !(await announceAll(page))) break;
      await open.first().waitFor();
      const row = page.locator('app-active-match-row', { has: page.locator('.enter-result') }).first();
      knockOut.push(await enterResultOnCourt(page, row, 2 + (match % 8)));
    }
    expect(knockOut.length).toBeGreaterThanOrEqual(7);
    await step(page, 'elimination played');
    const final = knockOut.at(-1)!;
    const champion = final.leftPoints > final.rightPoints ? final.left : final.right;
    const runnerUp = champion === final.left ? final.right : final.left;

    // The final places: the knock-out's standings in its list view.
    await openDiscipline(page);
    await step(page, 'elimination tree');
    const eliminationPath = new URL(page.url()).pathname;
    const finalTable = await readFinalTable(page);
    expect(finalTable.slice(0, 2)).toEqual([
      { place: '1', name: champion },
      { place: '2', name: runnerUp },
    ]);
    expect(finalTable.slice(0, 8).map(({ name }) => name).sort()).toEqual([...best8].sort());

    await page.locator('app-main app-tournament-overflow-menu .overflow-trigger').click();
    await page.locator('.pel-menu button.end-tournament').click();
    await page.locator('app-snackbar-tournament-finished, .pel-snackbar').first().waitFor();
    await step(page, 'tournament ended');

    const printed = await printFinalTable(page);
    const order = [champion, runnerUp].map((name) => printed.indexOf(name));
    expect(order.every((at) => at >= 0) && order[0]! < order[1]!, printed).toBe(true);

    // Exported from the list, imported on a second profile: the copy shows the same final table.
    await page.locator('app-sidebar .logo').click();
    const file = await exportFromList(page, 'Harbour Day');
    const second = await newContext(page.context().browser()!);
    try {
      const other = await second.newPage();
      other.setDefaultTimeout(45_000);
      await other.goto(new URL('/login', page.url()).href, { waitUntil: 'domcontentloaded' });
      await signIn(other);
      await other.keyboard.down('Alt');
      await other.locator('app-tournament-list pel-icon-button[icon="upload"]').click();
      await other.keyboard.up('Alt');
      const dialog = other.locator('app-import-tournament-dialog');
      await dialog.waitFor();
      await dialog.locator('input[type="file"]').setInputFiles(file);
      // The same account has already synchronised the tournament to this profile: the file replaces it.
      await other.getByRole('button', { name: 'Replace', exact: true }).click();
      await dialog.waitFor({ state: 'detached' }).catch(async (error) => {
        await step(other, 'import refused');
        throw new Error(`the import did not finish: ${await dialog.innerText()}`, { cause: error });
      });
      await other.locator('tr.tournament-row', { hasText: 'Harbour Day' }).click();
      await other.waitForURL(/\/main$/, { timeout: 30_000 });
      await other.locator('app-main').waitFor();
      await step(other, 'imported');
      await other.goto(new URL(eliminationPath, other.url()).href);
      expect(await readFinalTable(other)).toEqual(finalTable);
      await step(other, 'imported final table');
    } finally {
      await second.close();
    }
    await timings.finish();
  });
});

import type { Page } from 'playwright-core';

import { unexpectedErrors, useBrowserApp, waitForStart } from './support/app-fixture';
import { saveScreenshot } from './support/browser';
import { openStoredTournament, useSignedInServices } from './support/signed-in';
import { saveLeftPoints } from './support/result-entry';
import { runningTournament, type SeededTournament } from './support/swiss-tournament';

const app = useBrowserApp();
const poll = <T>(read: () => T | Promise<T>) => expect.poll(read, { timeout: 20_000 });
const signedIn = useSignedInServices();

const PLAYERS = ['Anna', 'Ben', 'Clara', 'David'];

/** A signed-in tab with the tournament in its database, opened on `path` of it. */
function tournamentPage(seed: SeededTournament, path: string): Promise<Page> {
  return openStoredTournament(app, signedIn(), seed, path);
}

/** A signed-in tab on the discipline page of a running swiss tournament of four. */
async function disciplinePage(seed: SeededTournament): Promise<Page> {
  const page = await tournamentPage(seed, `/${seed.disciplineId}/${seed.stageId}/main`);
  await page.locator('app-match-row').first().waitFor();
  return page;
}

const dialogResult = (page: Page) => page.locator('app-points-input-dialog .result').innerText();

describe('result entry', () => {
  it('takes typed scores per side from the moment it opens, steps with ⊕ by click and Enter, saves with Enter and gives the focus back to the row', async () => {
    const seed = await runningTournament({ id: 'e2e-result-keys', name: 'Keys Cup', mode: 'swiss', players: PLAYERS });
    const page = await disciplinePage(seed);
    const row = page.locator('app-match-row').first();

    // Typed at once after the click, before the dialog has finished opening. Sets go to 7: "1" alone
    // would make it 1 : 7, the number 11 leaves the other side open.
    await row.locator('button.centre').click();
    await page.keyboard.type('11');
    await poll(() => dialogResult(page)).toBe('11 : -');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.type('9');
    await poll(() => dialogResult(page)).toBe('11 : 9');
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.type('5');
    await poll(() => dialogResult(page)).toBe('5 : 9');
    await page.keyboard.press('Tab');
    expect(await page.evaluate(() => document.activeElement?.matches('.side.right'))).toBe(true);

    // Five quick clicks on ⊕ while the highlight is still moving add five points.
    const dialog = page.locator('app-points-input-dialog');
    const plus = dialog.locator('.side.right .scroll-button.on');
    for (let click = 0; click < 5; click++) await plus.click({ delay: 0 });
    await poll(() => dialogResult(page)).toBe('5 : 14');
    // A number clicked stays under the pointer: the next click there takes the same number.
    const six = dialog.locator('.side.left .btn_6');
    const sixBefore = await six.boundingBox();
    await page.mouse.click(sixBefore!.x + 16, sixBefore!.y + 17);
    await page.mouse.click(sixBefore!.x + 16, sixBefore!.y + 17);
    await poll(() => dialogResult(page)).toBe('6 : 14');
    expect(await six.boundingBox()).toEqual(sixBefore);

    // Enter on ⊕ presses it; Enter on a side saves a score a game to 7 can end with.
    await plus.focus();
    await page.keyboard.press('Enter');
    await poll(() => dialogResult(page)).toBe('6 : 15');
    await expect(dialog.isVisible()).resolves.toBe(true);
    await page.keyboard.press('ArrowRight');
    await page.keyboard.type('7');
    await poll(() => dialogResult(page)).toBe('6 : 7');
    await saveScreenshot(page, 'dialog before saving');
    await page.keyboard.press('Enter');
    await dialog.waitFor({ state: 'detached' });
    await poll(() => row.locator('pel-match-result').innerText()).toMatch(/6\s*:\s*7/);

    // The focus is back on the played row, with a ring the eye finds.
    await poll(() => page.evaluate(() => document.activeElement?.getAttribute('data-result-match') ?? null)).toBe(
      await row.locator('button.centre').getAttribute('data-result-match'),
    );
    const ring = await row.locator('button.centre').evaluate((button) => getComputedStyle(button));
    expect(ring).toMatchObject({ outlineStyle: 'solid', outlineWidth: '2px' });
    await saveScreenshot(page, 'focus back on the row');
    expect(unexpectedErrors(app.errors)).toEqual([]);
  });
});

describe('a game to 13 won by two, as a knock-out tree plays it', () => {
  const gameTo13 = { name: '', draw: false, numPoints: 13, numSets: 1, twoAhead: true, quickEntry: false };
  const EIGHT = ['Anna', 'Ben', 'Clara', 'David', 'Emma', 'Felix', 'Greta', 'Hugo'];
  const dialog = (page: Page) => page.locator('app-points-input-dialog');
  const rowResult = (page: Page, row: number) => page.locator('app-match-row').nth(row).locator('pel-match-result').innerText();

  /** Opens the row's dialog and waits until its left side has the focus. */
  async function open(page: Page, row: number): Promise<void> {
    await page.locator('app-match-row').nth(row).locator('button.centre').click();
    await page.waitForFunction(() => document.activeElement?.matches('app-points-input-dialog .side.left'));
  }

  it('saves what was clicked and typed, side by side, and refuses a score the game cannot end with', async () => {
    const seed = await runningTournament({
      id: 'e2e-game-to-13', name: 'Thirteen Cup', mode: 'swiss', players: EIGHT, options: { matchConfigurations: [gameTo13] },
    });
    const page = await disciplinePage(seed);

    // The loser's 12 clicked: the winner has 13, not 14.
    await open(page, 0);
    await dialog(page).locator('.side.right .btn_12').click();
    await poll(() => dialogResult(page)).toBe('13 : 12');
    await dialog(page).locator('pel-button.save').click();
    await dialog(page).waitFor({ state: 'detached' });
    await poll(() => rowResult(page, 0)).toMatch(/13\s*:\s*12/);

    // Typed as fast as the keys go: each number lands on its own side.
    for (const [row, left, right, shown] of [[1, '13', '10', '13 : 10'], [2, '8', '13', '8 : 13']] as const) {
      await open(page, row);
      await page.keyboard.type(left);
      await page.keyboard.press('Tab');
      await page.keyboard.type(right);
      await poll(() => dialogResult(page)).toBe(shown);
      await page.keyboard.press('Enter');
      await dialog(page).waitFor({ state: 'detached' });
      await poll(() => rowResult(page, row)).toMatch(new RegExp(shown.replace(' : ', '\\s*:\\s*')));
    }

    // 15 : 12 never ends a game to 13, won by two or not: the dialog says why and saves nothing.
    await open(page, 3);
    await page.keyboard.type('15');
    await page.keyboard.press('Tab');
    await page.keyboard.type('12');
    await poll(() => dialogResult(page)).toBe('15 : 12');
    await page.keyboard.press('Enter');
    await poll(() => dialog(page).locator('.refusal').innerText()).toContain('only a set won by two may go on beyond them');
    await saveScreenshot(page, 'impossible score refused');
    await page.keyboard.press('Escape');
    await dialog(page).waitFor({ state: 'detached' });
    expect(await page.locator('app-match-row').nth(3).locator('pel-match-result').count()).toBe(0);
    expect(unexpectedErrors(app.errors)).toEqual([]);
  });
});

describe('a stage of three encounters', () => {
  const encounters = ['Singles', 'Doubles', 'Triples'].map((name) => ({ name, draw: false, numPoints: 7, numSets: 1, twoAhead: false, quickEntry: false }));
  const dialog = (page: Page) => page.locator('app-points-input-dialog');

  it('with multiple encounters switched off offers the first encounter only, and its result finishes the match', async () => {
    const seed = await runningTournament({
      id: 'e2e-hidden-encounters', name: 'Hidden Cup', mode: 'swiss', players: PLAYERS, options: { hasMatchConfiguration: false, matchConfigurations: encounters },
    });
    const page = await disciplinePage(seed);
    const row = page.locator('app-match-row').first();
    await row.locator('button.centre').click();
    await dialog(page).locator('app-set-points-input').first().waitFor();
    expect(await dialog(page).locator('app-set-points-input').count()).toBe(1);
    const text = await dialog(page).locator('pel-dialog-content').innerText();
    for (const name of ['Singles', 'Doubles', 'Triples']) expect(text).not.toContain(name);
    await saveScreenshot(page, 'one encounter offered');

    await page.waitForFunction(() => document.activeElement?.matches('app-points-input-dialog .side.left'));
    await page.keyboard.type('3');
    await poll(() => dialogResult(page)).toBe('3 : 7');
    await page.keyboard.press('Enter');
    await dialog(page).waitFor({ state: 'detached' });
    await poll(() => row.locator('pel-match-result').innerText()).toMatch(/3\s*:\s*7/);
    // Complete: no word of an incomplete result.
    expect(await page.locator('.pel-snackbar').count()).toBe(0);
    expect(unexpectedErrors(app.errors)).toEqual([]);
  });

  it('with multiple encounters switched on offers each encounter under its name', async () => {
    const seed = await runningTournament({
      id: 'e2e-shown-encounters', name: 'Shown Cup', mode: 'swiss', players: PLAYERS, options: { hasMatchConfiguration: true, matchConfigurations: encounters },
    });
    const page = await disciplinePage(seed);
    await page.locator('app-match-row').first().locator('button.centre').click();
    await dialog(page).locator('app-set-points-input').first().waitFor();
    expect(await dialog(page).locator('.encounter-name').allInnerTexts()).toEqual(['Singles', 'Doubles', 'Triples']);
    expect(await dialog(page).locator('app-set-points-input').count()).toBe(3);
  });
});

describe('what the pages draw', () => {
  it('writes a glowing red mark in the palette red with its shimmer; names the side bar icons on hover', async () => {
    const seed = await runningTournament({
      id: 'e2e-marks', name: 'Marks Cup', mode: 'swiss', players: PLAYERS, mark: { player: 'Anna', color: 'red', glow: true },
    });
    const page = await disciplinePage(seed);
    const anna = page.locator('app-match-row app-entry-name .name', { hasText: 'Anna' }).first();
    const drawn = await anna.evaluate((name) => {
      const style = getComputedStyle(name);
      return { color: style.color, animation: style.animationName, clip: style.backgroundClip };
    });
    expect(drawn).toEqual({ color: 'rgb(229, 56, 52)', animation: 'highlight-glow', clip: 'text' });
    const ben = page.locator('app-match-row app-entry-name .name', { hasText: 'Ben' }).first();
    expect(await ben.evaluate((name) => getComputedStyle(name).animationName)).toBe('none');

    await page.locator('app-sidebar-highlight-item').first().hover();
    await poll(() => page.locator('.mat-mdc-tooltip').innerText()).toBe('Active Matches');
    await page.locator('app-sidebar-item').first().hover();
    await poll(() => page.locator('.mat-mdc-tooltip').innerText()).toBe('Report problem');
  });

  it('draws a text field without an empty message line under it', async () => {
    const page = await app.open('/login');
    await waitForStart(page);
    const field = page.locator('pel-text-field').first();
    await field.waitFor();
    const heights = await field.evaluate((host) => ({
      host: host.getBoundingClientRect().height,
      box: host.querySelector('.mat-mdc-text-field-wrapper')!.getBoundingClientRect().height,
    }));
    expect(heights.host).toBe(heights.box);
  });
});

describe('the tournament page', () => {
  it('stays on the page it shows when the tournament is reopened by a reload', async () => {
    const seed = await runningTournament({ id: 'e2e-reload-stays', name: 'Reload Cup', mode: 'swiss', players: PLAYERS });
    const page = await disciplinePage(seed);
    const paths: string[] = [];
    page.on('framenavigated', (frame) => {
      if (frame === page.mainFrame()) paths.push(new URL(frame.url()).pathname);
    });
    // The inspector's undo to a version reopens the tournament, as a sync that replaced its transactions does.
    await page.keyboard.press('Alt+Shift+D');
    const inspector = page.locator('app-tournament-db-dialog');
    await inspector.locator('.tab-transactions').click();
    await inspector.locator('app-tournament-debug-dialog button.transaction').last().click();
    // The side bar stays while the tournament is closed and reopened: its trophy, clicked all along
    // (as after a sync's reload, with no dialog over it), waits for the reopening without an error.
    await page.evaluate(() => {
      const trophy = document.querySelector<HTMLElement>('app-sidebar-highlight-item.discipline-item')!;
      const clicking = setInterval(() => trophy.click(), 4);
      setTimeout(() => clearInterval(clicking), 3_000);
    });
    await inspector.locator('button.reset-to-here').click();
    await page.keyboard.press('Escape');
    await inspector.waitFor({ state: 'detached' });
    // Reopened: the bare address of the tournament came and went.
    const main = `/${seed.tournamentId}/${seed.disciplineId}/${seed.stageId}/main`;
    await poll(() => paths.slice(paths.indexOf(`/${seed.tournamentId}`) + 1)).toContain(main);
    await page.locator('app-match-row').first().waitFor();
    await page.waitForTimeout(3_000);
    expect(new URL(page.url()).pathname).toBe(main);
    expect(unexpectedErrors(app.errors)).toEqual([]);
  });

  it('sends a message with Enter in its subject field: the form is submitted through the kit submit button', async () => {
    const seed = await runningTournament({ id: 'e2e-message-enter', name: 'Message Cup', mode: 'swiss', players: PLAYERS });
    const page = await disciplinePage(seed);
    await page.goto(page.url().replace(/\/[^/]+\/[^/]+\/main$/, '/messages'));
    const form = page.locator('app-messages form');
    const recipient = form.locator('pel-autocomplete input');
    // The recipient is clicked in its list: Enter in the list takes the first option only once the
    // list has drawn it as active, a frame after the list shows, and a loaded machine presses it sooner.
    await recipient.click();
    await page.locator('mat-option', { hasText: 'Anna' }).click();
    await poll(() => recipient.inputValue()).toBe('Anna');
    await form.locator('pel-textarea textarea').fill('Round 2 starts at two.');
    await form.locator('pel-text-field input').press('Enter');
    // Without a live-results page the send stops with this toast, the proof that the form was submitted.
    await poll(() => page.locator('.pel-snackbar').innerText()).toContain('Live Page Data not found');
  });
});

describe('result entry in the match manager', () => {
  it('gives the focus to the next court’s "Enter Result" once a court’s result is saved', async () => {
    const seed = await runningTournament(
      { id: 'e2e-result-next-court', name: 'Courts Cup', mode: 'swiss', players: ['Anna', 'Ben', 'Clara', 'David', 'Emma', 'Felix'] },
      {
        after: async (tournaments) => {
          const manager = tournaments.manager;
          await manager.addCourts(3);
          const courts = tournaments.reader.courtsByTournament(tournaments.tournamentId()).sort((a, b) => a.number - b.number);
          const matches = tournaments.reader.allNextMatches(tournaments.tournamentId(), { limit: 3, includePlanned: true });
          for (const [index, match] of matches.entries()) await manager.assignMatch(match._id, courts[index]!._id);
          await manager.announceAllMatches();
        },
      },
    );
    const page = await tournamentPage(seed, '/active');
    const enterResult = page.locator('app-active-match-row pel-button.enter-result');
    await poll(() => enterResult.count()).toBe(3);
    const second = await enterResult.nth(1).getAttribute('data-result-match');

    await enterResult.first().locator('button').click();
    await saveLeftPoints(page, '3');
    await poll(() => enterResult.count()).toBe(2);
    await poll(() => page.evaluate(() => document.activeElement?.closest('[data-result-match]')?.getAttribute('data-result-match') ?? null)).toBe(second);
    expect(await page.evaluate(() => document.activeElement?.closest('pel-button.enter-result') !== null)).toBe(true);
    await saveScreenshot(page, 'focus on the next court');
    expect(unexpectedErrors(app.errors)).toEqual([]);
  });
});

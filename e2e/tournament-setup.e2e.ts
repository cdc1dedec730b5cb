// Setting up a tournament and creating its later stages, in Chromium against the local services.
import type { Locator, Page } from 'playwright-core';

import { unexpectedErrors, useBrowserApp, waitForStart } from './support/app-fixture';
import { saveScreenshot } from './support/browser';
import { writeEventLog } from './support/event-log-seed';
import { inUserDatabase, routeIdentity, startServicesWithAccount, storeSession, type SignedInSession } from './support/signed-in';
import { newChallengerTournament, sharedSwissStage, swissStageOfTen, twoGroupRoundRobin, type SeededStage } from './support/setup-tournaments';
import type { EventLogRows } from './support/swiss-tournament';
import { enterResultFromKeyboard } from './support/result-entry';

const app = useBrowserApp();
const PETANQUE = 'petanque.localhost';
let session: SignedInSession;

beforeAll(async () => {
  session = await startServicesWithAccount();
});
afterAll(async () => {
  await session?.services.stop();
});

/** A signed-in tab at the path, with the seeded tournament in its database. */
async function openSignedIn(path: string, rows?: EventLogRows, host?: string): Promise<Page> {
  const page = await app.open('/pel-components', { host });
  await waitForStart(page);
  await routeIdentity(page, session.services);
  await storeSession(page, session.storage);
  if (rows) await writeEventLog(page, inUserDatabase(rows, session));
  await page.goto(new URL(path, page.url()).href);
  return page;
}

/** What is unexpected, leaving out the unreachable sync service and the missing wording file of each load. */
function unexpected(errors: readonly string[]): string[] {
  let rest = [...errors];
  for (let before = -1; before !== rest.length; ) {
    before = rest.length;
    rest = unexpectedErrors(rest);
  }
  return rest.filter((error) => !/47311|socket|ERR_CONNECTION_REFUSED|WebSocket/i.test(error));
}

/** A new tournament made from the list, named and saved once on its info page. */
async function newTournamentSaved(name: string): Promise<Page> {
  const page = await openSignedIn('/list');
  await page.locator('app-tournament-list').waitFor({ timeout: 20_000 });
  await dismissWelcome(page);
  await page.locator('[data-test=new-tournament]').click();
  await page.waitForURL(/\/settings\/info$/);
  await page.locator('app-info [data-test=tournament-name] input').fill(name);
  await page.locator('app-new-tournament pel-button.save').click();
  await page.locator('text=Tournament settings saved successfully.').waitFor();
  return page;
}

async function dismissWelcome(page: Page): Promise<void> {
  const dialog = page.locator('app-welcome-dialog');
  if (await dialog.isVisible().catch(() => false)) {
    await dialog.locator('pel-checkbox').click();
    await dialog.locator('pel-button').click();
    await dialog.waitFor({ state: 'detached' });
  }
}

/** Chooses a number in a kit number select. */
async function chooseNumber(select: Locator, value: string): Promise<void> {
  await select.locator('mat-select').click();
  await select.page().locator('mat-option', { hasText: new RegExp(`^\\s*${value}\\s*$`) }).click();
}

/** Drags with the mouse in steps, as the drag-and-drop framework needs to see a move. */
async function dragTo(page: Page, source: Locator, target: Locator): Promise<void> {
  const from = (await source.boundingBox())!;
  const to = (await target.boundingBox())!;
  await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
  await page.mouse.down();
  for (let step = 1; step <= 12; step++) {
    await page.mouse.move(from.x + ((to.x - from.x) * step) / 12 + from.width / 2, from.y + ((to.y + 8 - from.y) * step) / 12 + from.height / 2);
    await page.waitForTimeout(30);
  }
  await page.mouse.up();
}

describe('tournament setup', () => {
  it('creates a tournament from the list; its first save stores it and the list shows its row', async () => {
    const page = await newTournamentSaved('Harbour Cup');
    await saveScreenshot(page, 'settings saved');
    await page.goto(new URL('/list', page.url()).href);
    await page.locator('tr.tournament-row', { hasText: 'Harbour Cup' }).waitFor({ timeout: 20_000 });
    expect(unexpected(app.errors)).toEqual([]);
  });

  it('an override id typed without its prefix is shown as stored, the address follows it, and the next save is kept', async () => {
    const page = await newTournamentSaved('Harbour Open');
    // The expert tab is hidden for this user; its address still opens it.
    await page.goto(page.url().replace(/info$/, 'expert'));
    const id = page.locator('app-expert [data-test=override-id] input');
    await id.fill('harbour-open-2026');
    await page.locator('app-expert [data-test=description] input').fill('First words');
    await page.locator('app-new-tournament pel-button.save').click();
    await page.waitForURL(/\/pel:harbour-open-2026\/settings\/expert$/, { timeout: 20_000 });
    await expect.poll(() => id.inputValue()).toBe('pel:harbour-open-2026');

    await page.locator('app-expert [data-test=description] input').fill('Open to every club');
    await page.locator('app-new-tournament pel-button.save').click();
    await expect.poll(() => page.locator('text=Tournament settings saved successfully.').count()).toBeGreaterThan(0);
    // A reload opens what was saved under the new id.
    await page.reload();
    await expect.poll(() => page.locator('app-expert [data-test=description] input').inputValue(), { timeout: 20_000 }).toBe('Open to every club');
    await saveScreenshot(page, 'saved under the new id');
    expect(unexpected(app.errors)).toEqual([]);
  });

  it('saved under a new id, the tournament goes on there: entries, start, a result and the side bar, all stored through a reload', async () => {
    const page = await newTournamentSaved('Harbour League');
    await page.goto(page.url().replace(/info$/, 'expert'));
    await page.locator('app-expert [data-test=override-id] input').fill('harbour-league-2026');
    await page.locator('app-new-tournament pel-button.save').click();
    await page.waitForURL(/\/pel:harbour-league-2026\/settings\/expert$/, { timeout: 20_000 });

    // From here on the page works on the new tournament, without being loaded again.
    await page.locator('app-new-tournament nav a', { hasText: 'Tournament Settings' }).click();
    await page.waitForURL(/\/pel:harbour-league-2026\/settings\/settings$/);
    await page.locator('sf-mode-card[data-mode=swiss]').click();
    await page.locator('app-discipline-options .mode-name', { hasText: 'Swiss' }).waitFor();
    await page.locator('app-new-tournament pel-button.add-entries button:not([disabled])').waitFor();
    await page.locator('app-new-tournament pel-button.add-entries').click();
    await page.waitForURL(/\/pel:harbour-league-2026\/entries\/check-in$/, { timeout: 20_000 });
    const input = page.locator('app-search-field input.query');
    await input.click();
    const listed = page.locator('app-check-in-entry-list app-check-in-entry-list-item');
    for (const [index, name] of ['Anna Meier', 'Ben Ott', 'Cem Kaya', 'Dora Linde'].entries()) {
      await page.keyboard.type(name);
      await page.keyboard.press('Enter');
      await expect.poll(() => listed.count(), { timeout: 20_000 }).toBe(index + 1);
    }
    await page.locator('pel-button.start-disciplines').click();
    await page.waitForURL(/\/main$/, { timeout: 30_000 });
    await page.locator('app-main app-round-list app-match-row').first().waitFor();
    await enterResultFromKeyboard(page, 0, '3');
    const result = () => page.locator('app-match-row').first().locator('pel-match-result').innerText();
    await expect.poll(result).toMatch(/3\s*:\s*7/);
    // The side bar leads through the new tournament.
    await page.locator('app-sidebar-highlight-item[icon="foosball"]').click();
    await page.waitForURL(/\/pel:harbour-league-2026\/courts$/, { timeout: 20_000 });
    await page.locator('app-sidebar-highlight-item.discipline-item').click();
    await page.waitForURL(/\/pel:harbour-league-2026\/.+\/main$/, { timeout: 20_000 });

    // A reload opens only what was stored: the players, the start and the result.
    await page.reload();
    await page.locator('app-main app-round-list app-match-row').first().waitFor({ timeout: 30_000 });
    await expect.poll(result).toMatch(/3\s*:\s*7/);
    await page.locator('app-sidebar-highlight-item[icon="add-player"]').click();
    await page.waitForURL(/\/entries\/check-in$/, { timeout: 20_000 });
    await expect.poll(() => listed.count(), { timeout: 20_000 }).toBe(4);
    await saveScreenshot(page, 'new id after the reload');
    expect(unexpected(app.errors)).toEqual([]);
  });

  it('sets up two disciplines, swiss and poules, through the three pages and prepares check-in', async () => {
    // The petanque edition offers poules.
    const page = await openSignedIn('/list', undefined, PETANQUE);
    await page.locator('app-tournament-list').waitFor({ timeout: 20_000 });
    await dismissWelcome(page);
    await page.locator('[data-test=new-tournament]').click();
    await page.waitForURL(/\/settings\/info$/);
    await page.locator('app-info [data-test=tournament-name] input').fill('Two Disciplines Open');
    await page.locator('app-info pel-checkbox.multi-discipline .label-block').click();
    await page.locator('app-new-tournament pel-button.to-settings').click();
    await page.waitForURL(/\/settings\/settings$/);
    await page.locator('sf-mode-card[data-mode=swiss]').click();
    await page.locator('app-discipline-options .mode-name', { hasText: 'Swiss' }).waitFor();
    await page.locator('pel-floating-side-menu pel-button.add-button').click();
    await page.locator('.mode-headline', { hasText: 'Event 2' }).waitFor();
    await page.locator('sf-mode-card[data-mode=poules]').click();
    await page.locator('app-discipline-options .mode-name', { hasText: 'Poules' }).waitFor();
    await saveScreenshot(page, 'second discipline');
    await page.locator('app-new-tournament pel-button.save').click();
    await page.locator('text=Tournament settings saved successfully.').waitFor();
    // The expert tab is hidden for this user, its address still opens it; the saved disciplines load again.
    await page.goto(page.url().replace(/settings$/, 'expert'));
    await page.locator('app-expert [data-test=override-id]').waitFor();
    await page.locator('app-expert [data-test=description] input').fill('Two fields, two modes');
    await page.locator('app-new-tournament pel-button.save').click();
    await page.goto(page.url().replace(/expert$/, 'settings'));
    await page.locator('pel-floating-side-menu .item', { hasText: 'E2' }).waitFor();
    await page.locator('app-new-tournament pel-button.add-entries button:not([disabled])').waitFor();
    await page.locator('app-new-tournament pel-button.add-entries').click();
    await expectStateInList(page, 'Two Disciplines Open', 'Check-In');
  });

  it('creates an elimination with two trees from a shared swiss stage, previews it and a double click makes one stage per discipline', async () => {
    const seeded = await sharedSwissStage('e2e-shared-swiss');
    const page = await openTournamentPage(seeded, 'create-elimination');
    const forms = page.locator('app-create-trees-form');
    await expect.poll(() => forms.count(), { timeout: 20_000 }).toBe(2);
    await chooseNumber(forms.first().locator('[data-test=num-trees]'), '2 Trees');
    await expect.poll(() => forms.first().locator('app-tree-config-form').count()).toBe(2);
    await page.locator('.tree-tabs').waitFor();
    await expect.poll(() => page.locator('app-elimination-tree-box-preview .box').count()).toBeGreaterThan(0);
    await saveScreenshot(page, 'preview');
    await page.locator('pel-button.start-elimination button').dblclick();
    await page.waitForURL(/\/main$/, { timeout: 20_000 });
    await expect.poll(() => page.locator('pel-window-tabs pel-window-tab').count(), { timeout: 20_000 }).toBe(2);
    await saveScreenshot(page, 'elimination started');
  });

  it('stays responsive when a tree of places 1 to 2 of two groups asks for teams, and says why it cannot be drawn', async () => {
    const seeded = await twoGroupRoundRobin('e2e-too-few-for-teams');
    const page = await openTournamentPage(seeded, 'create-elimination');
    const form = page.locator('app-create-trees-form');
    await form.waitFor({ timeout: 20_000 });
    await chooseNumber(form.locator('[data-test=num-trees]'), '2 Trees');
    const first = form.locator('app-tree-config-form').first();
    await chooseNumber(first.locator('[data-test=to-place]'), '2');
    await expect.poll(() => page.locator('app-elimination-tree-box-preview .box').count()).toBeGreaterThan(0);
    await first.locator('[data-test=ko-mode] mat-select').click();
    await page.locator('mat-option', { hasText: 'Lord Have Mercy' }).click();
    // A hanging page answers nothing: every step below would run into its time limit.
    const warning = page.locator('pel-info-box.seeding-error');
    await expect.poll(() => warning.textContent(), { timeout: 10_000 }).toContain('too few for two teams of 2');
    await expect.poll(() => page.evaluate(() => document.title), { timeout: 2_000 }).toBeTruthy();
    await saveScreenshot(page, 'too few for teams');
    // Back to single players, the tree can be drawn again.
    await first.locator('[data-test=ko-mode] mat-select').click();
    await page.locator('mat-option', { hasText: 'Single Elimination' }).click();
    await first.locator('pel-radio-group').getByText('Single', { exact: true }).click();
    await expect.poll(() => warning.count()).toBe(0);
    await expect.poll(() => page.locator('app-elimination-tree-box-preview .box').count()).toBeGreaterThan(0);
  });

  it('creates poules from a swiss stage and moves an entry between them by drag and drop', async () => {
    const seeded = await swissStageOfTen('e2e-poules');
    const page = await openTournamentPage(seeded, 'create-poules');
    const cards = page.locator('.poule-card');
    await expect.poll(() => cards.count(), { timeout: 20_000 }).toBe(3);
    await expect.poll(() => cards.evaluateAll((all) => all.map((card) => card.querySelectorAll('app-dragable-entry-list-item').length))).toEqual([3, 3, 4]);
    await dragTo(page, cards.nth(2).locator('app-dragable-entry-list-item').last(), cards.nth(0).locator('.poule-list'));
    await expect.poll(() => cards.evaluateAll((all) => all.map((card) => card.querySelectorAll('app-dragable-entry-list-item').length))).toEqual([4, 3, 3]);
    await saveScreenshot(page, 'moved');
    await page.locator('pel-button.start-poules').click();
    await page.waitForURL(/\/main$/, { timeout: 20_000 });
    await saveScreenshot(page, 'poules started');
  });

  it('runs the challenger wizard to check-in, and its elimination proposes the divisions', async () => {
    const created = await newChallengerTournament('e2e-challenger');
    const page = await openSignedIn(`/${created.tournamentId}/wizard/gnvb-challenger/settings`, created.rows);
    await page.locator('app-gnvb-challenger').waitFor({ timeout: 20_000 });
    await page.locator('app-gnvb-challenger [data-test=tournament-name] input').fill('Challenger Cup');
    await chooseNumber(page.locator('[data-test=num-disciplines]'), '2 Disciplines');
    await expect.poll(() => page.locator('.challenger-discipline').count()).toBe(2);
    await saveScreenshot(page, 'challenger form');
    await page.locator('app-gnvb-challenger pel-button.add-entries').click();
    await expectStateInList(page, 'Challenger Cup', 'Check-In');

    await page.close();
    const running = await swissStageOfTen('e2e-challenger-ko', { wizzard: 'gnvb-challenger', players: 20 });
    const ko = await openTournamentPage(running, 'create-elimination');
    const trees = ko.locator('app-tree-config-form');
    await expect.poll(() => trees.count(), { timeout: 20_000 }).toBe(2);
    await expect.poll(() => trees.locator('[data-test=tree-name] input').evaluateAll((inputs) => inputs.map((input) => (input as HTMLInputElement).value))).toEqual([
      'A-Division',
      'B-Division',
    ]);
    expect(await trees.first().locator('.from-place').innerText()).toContain('1');
    await saveScreenshot(ko, 'challenger elimination');
  });
});

/**
 * Check-in is prepared once the tournament has left the settings: back on the list (through the
 * side bar, which closes the tournament and saves it) its row shows the new state. The entries page
 * itself may not be there in this build, so the address is not waited for.
 */
async function expectStateInList(page: Page, name: string, state: string): Promise<void> {
  await page.locator('app-sidebar .logo').click();
  await page.waitForURL(/\/list$/, { timeout: 20_000 });
  await page.locator('tr.tournament-row', { hasText: name }).filter({ hasText: state }).waitFor({ timeout: 20_000 });
  await saveScreenshot(page, 'list after add entries');
}

async function openTournamentPage(seeded: SeededStage, view: string): Promise<Page> {
  return openSignedIn(`/${seeded.tournamentId}/${seeded.disciplineIds[0]}/${seeded.stageId}/${view}`, seeded.rows);
}

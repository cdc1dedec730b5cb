import { mkdtemp } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Locator, Page } from 'playwright-core';

import { unexpectedErrors, useBrowserApp, waitForStart } from './support/app-fixture';
import { newContext, saveScreenshot } from './support/browser';
import { writeEventLog } from './support/event-log-seed';
import { enterResultFromKeyboard } from './support/result-entry';
import { inUserDatabase, routeIdentity, startServicesWithAccount, storeSession, type SignedInSession } from './support/signed-in';
import { runningEliminationTournament, runningSwissTournament, runningTournament, swissTournamentInRound, type SeededTournament } from './support/swiss-tournament';
import { transactionDocId, type StoredTransaction } from '../web/store/transactions/transaction';
import { ROUND_LIST_BOX, scrollRowIntoView, STANDINGS_BOX } from './support/virtual-rows';

const app = useBrowserApp();
/** Polls long enough for a machine that runs several browser tests at once. */
const poll = <T>(read: () => T | Promise<T>) => expect.poll(read, { timeout: 20_000 });
let session: SignedInSession;

beforeAll(async () => {
  session = await startServicesWithAccount();
});
afterAll(async () => {
  await session?.services.stop();
});

/** A signed-in tab with the tournament in its database, opened on the tournament's discipline page. */
async function openTournament(seed: SeededTournament): Promise<Page> {
  // A page without guards first, so that storage can be filled before the tournament route runs them.
  const page = await signedInTab(await app.open('/pel-components'));
  await writeEventLog(page, inUserDatabase(seed.rows, session));
  await page.goto(page.url().replace('/pel-components', disciplinePath(seed)));
  return page;
}

/** The page, open on a route without guards, signed in against the test's services. */
async function signedInTab(page: Page): Promise<Page> {
  await waitForStart(page);
  await routeIdentity(page, session.services);
  await storeSession(page, session.storage);
  return page;
}

const disciplinePath = ({ tournamentId, disciplineId, stageId }: SeededTournament) =>
  `/${tournamentId}/${disciplineId}/${stageId}/main`;

const matchRows = (page: Page) => page.locator('app-match-row');
const standingsNames = (page: Page) =>
  page.locator('app-standings-table .row:not(.head) > .name').allInnerTexts().then((names) => names.map((name) => name.trim()));

describe('tournament workspace', () => {
  it('shows round 1 of a running swiss tournament, takes results from the keyboard, updates the standings and keeps them over a reload and when leaving', async () => {
    const seed = await runningSwissTournament('e2e-swiss-cup');
    const page = await openTournament(seed);

    await page.locator('app-discipline app-round-list').waitFor();
    await poll(() => matchRows(page).count()).toBe(4);
    expect(await page.locator('pel-header h1').innerText()).toContain('Spring Swiss');
    await poll(() => page.title()).toBe('Spring Swiss');
    const firstRow = matchRows(page).first();
    expect(await firstRow.locator('app-entry-name').first().innerText()).not.toBe('');
    await saveScreenshot(page, 'round 1');

    await poll(() => standingsNames(page).then((names) => names.length)).toBe(8);
    const winner = (await firstRow.locator('app-entry-name').nth(1).innerText()).trim();
    expect((await standingsNames(page))[0]).not.toBe(winner);

    await enterResultFromKeyboard(page, 0, '3', { screenshot: true });
    await poll(() => firstRow.getAttribute('class')).toContain('played');
    expect(await firstRow.locator('pel-match-result').innerText()).toMatch(/3\s*:\s*7/);
    // The winner of the only played match leads the standings.
    await poll(async () => (await standingsNames(page))[0]).toBe(winner);
    await saveScreenshot(page, 'result entered');

    await page.reload();
    await matchRows(page).first().locator('pel-match-result').waitFor({ state: 'attached' });
    expect(await matchRows(page).first().locator('pel-match-result').innerText()).toMatch(/3\s*:\s*7/);
    await poll(async () => (await standingsNames(page))[0]).toBe(winner);

    // A result saved just before leaving: straight away, inside the window in which the change is still collected.
    await enterResultFromKeyboard(page, 1, '5');
    await page.locator('app-sidebar .logo').click();
    await page.waitForURL((url) => !url.pathname.includes(seed.tournamentId));
    await page.goto(new URL(disciplinePath(seed), page.url()).href);
    await matchRows(page).nth(1).locator('pel-match-result').waitFor({ state: 'attached' });
    expect(await matchRows(page).nth(1).locator('pel-match-result').innerText()).toMatch(/5\s*:\s*7/);
    await saveScreenshot(page, 'after leaving');
    expect(errorsOfEveryLoad(app.errors).filter((error) => !isUnreachableSyncError(error))).toEqual([]);
  });

  it('draws the rows on screen of a long round list and standings, reaches the others by scrolling, and a result redraws only its own match row', async () => {
    // 64 players in round 3: 96 match rows under three round headers, 64 standings rows.
    const seed = await swissTournamentInRound('e2e-long-swiss', 64, 2);
    const page = await openTournament(seed);
    await matchRows(page).first().locator('.vs').waitFor();
    await poll(() => standingsNames(page).then((names) => names.length)).toBeGreaterThan(5);
    expect(await matchRows(page).count()).toBeLessThan(96);
    expect((await standingsNames(page)).length).toBeLessThan(64);

    // Newest first: round 1 is the last card, far below the first screen; its matches are played.
    const header = await scrollRowIntoView(page, ROUND_LIST_BOX, page.locator('app-round-list-item', { hasText: 'Round 1' }));
    expect(await header.isVisible()).toBe(true);
    // At the end of the list: the last match of round 1, played, in view above the bottom of the box.
    const box = page.locator(ROUND_LIST_BOX);
    await box.evaluate((element) => element.scrollTo({ top: element.scrollHeight }));
    const lastRow = matchRows(page).last();
    await poll(() => lastRow.getAttribute('class')).toMatch(/played.*last-row|last-row.*played/);
    const [rowBox, listBox] = [await lastRow.boundingBox(), await box.boundingBox()];
    expect(rowBox!.y + rowBox!.height).toBeLessThanOrEqual(listBox!.y + listBox!.height);
    expect(await lastRow.locator('pel-match-result').innerText()).toMatch(/\d+\s*:\s*\d+/);
    // The standings' last row, without the rule below it.
    const lastPlace = await scrollRowIntoView(page, STANDINGS_BOX, page.locator('app-standings-table .row.last:not(.head)'));
    expect(await lastPlace.locator(':scope > .name').innerText()).toMatch(/^Player \d{3}$/);
    expect(Number(await lastPlace.locator(':scope > .position').innerText())).toBeGreaterThan(32);
    await saveScreenshot(page, 'scrolled to the ends');

    // Back at the top: the rows drawn now are the ones a result may touch.
    await page.locator(ROUND_LIST_BOX).evaluate((element) => element.scrollTo({ top: 0 }));
    await page.locator(STANDINGS_BOX).evaluate((element) => element.scrollTo({ top: 0 }));
    await matchRows(page).first().locator('.vs').waitFor();
    // The lists draw their new range on the next frames.
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(resolve, 100)))));
    await page.evaluate(() => {
      const marked = window as unknown as { matchRows: { row: Element; html: string }[]; standingsRows: Element[]; standingsNames: string[] };
      marked.matchRows = [...document.querySelectorAll('app-match-row')].map((row) => ({ row, html: row.innerHTML }));
      marked.standingsRows = [...document.querySelectorAll('app-standings-table .row:not(.head)')];
      marked.standingsNames = marked.standingsRows.map((row) => row.querySelector(':scope > .name')!.textContent!.trim());
    });
    await enterResultFromKeyboard(page, 0, '3');
    await poll(() => matchRows(page).first().getAttribute('class')).toContain('played');
    await poll(() => standingsNames(page).then((names) => names[0])).toBe((await matchRows(page).first().locator('app-entry-name').nth(1).innerText()).trim());
    const kept = await page.evaluate(() => {
      const marked = window as unknown as { matchRows: { row: Element; html: string }[]; standingsRows: Element[]; standingsNames: string[] };
      const before = new Set(marked.standingsRows);
      const namesBefore = new Set(marked.standingsNames);
      const drawn = [...document.querySelectorAll('app-standings-table .row:not(.head)')];
      return {
        matchRows: marked.matchRows.map(({ row, html }) => (!row.isConnected ? 'gone' : row.innerHTML === html ? 'same' : 'redrawn')),
        // Standings rows new in the page that show an entry drawn before the result.
        standingsRows: drawn.filter((row) => !before.has(row) && namesBefore.has(row.querySelector(':scope > .name')!.textContent!.trim())).length,
      };
    });
    // The played row is redrawn; every other row is the same element with the same content.
    expect(kept.matchRows[0]).toBe('redrawn');
    expect(kept.matchRows.slice(1).every((state) => state === 'same')).toBe(true);
    // An entry's standings row is moved and changed in place; only an entry that comes into view may get a new one.
    expect(kept.standingsRows).toBe(0);
    expect(errorsOfEveryLoad(app.errors).filter((error) => !isUnreachableSyncError(error))).toEqual([]);
  });

  it('shortens a very long name in the standings with an ellipsis and keeps every number column in sight', async () => {
    const long = 'Association Bouliste des Amis de la Pétanque du Quartier Saint-Barthélemy et des Environs XXXXL';
    expect(long.length).toBe(95);
    const standingsConfig = {
      columns: ['points', 'goals', 'goalsDiff', 'matchesWon'].map((id) => ({ _id: id, visible: true, sort: true })),
      direction: 'ltr',
      hidePaused: false,
      hideRemoved: true,
    };
    const seed = await runningTournament({
      id: 'e2e-long-name',
      name: 'Complémentaire',
      mode: 'swiss',
      players: [long, 'Ben', 'Clara', 'David'],
      standingsConfig,
      // Points are counted, so the goal columns are offered.
      options: { matchConfigurations: [{ name: '', draw: false, numPoints: 13, numSets: 1, twoAhead: false, quickEntry: false }] },
    });
    const page = await openTournament(seed);
    const rows = page.locator('app-standings-table .row:not(.head)');
    await poll(() => rows.count()).toBe(4);
    expect(await page.locator('app-standings-table .row.head .col').allInnerTexts()).toEqual(['Pts', 'For', '+/-', 'W']);
    const drawn = await rows.evaluateAll((found) =>
      found.map((row) => {
        const box = row.getBoundingClientRect();
        const clip = row.closest('cdk-virtual-scroll-viewport')!.getBoundingClientRect();
        const names = row.querySelector<HTMLElement>('.name app-entry-name')!;
        return {
          columnsInSight: [...row.querySelectorAll('.col')].every((column) => column.getBoundingClientRect().right <= Math.min(box.right, clip.right) + 1),
          cut: names.scrollWidth > names.clientWidth + 1,
          ellipsis: getComputedStyle(names).textOverflow === 'ellipsis',
          title: names.title,
        };
      }),
    );
    await saveScreenshot(page, 'standings with a long name');
    expect(drawn.map((row) => row.columnsInSight)).toEqual([true, true, true, true]);
    expect(drawn.filter((row) => row.cut)).toEqual([{ columnsInSight: true, cut: true, ellipsis: true, title: long }]);
    expect(unexpectedErrors(app.errors)).toEqual([]);
  });

  it('shows the bracket of a knock-out stage, also after a reload', async () => {
    const seed = await runningEliminationTournament('e2e-knock-out');
    const page = await openTournament(seed);

    const boxes = page.locator('app-elimination pel-elimination-tree-box .elimination-box');
    await boxes.first().waitFor();
    // Eight players: four quarter-finals, two semi-finals and the final.
    await poll(() => boxes.count()).toBe(7);
    expect(await page.locator('app-elimination .tree-label').count()).toBeGreaterThan(0);
    const firstBox = boxes.first().locator('pel-entry-name-placeholder');
    await poll(() => firstBox.count()).toBe(2);
    await poll(() => page.locator('app-elimination .lines svg path').count()).toBeGreaterThan(0);
    await saveScreenshot(page, 'bracket');

    await page.reload();
    await boxes.first().waitFor();
    await poll(() => boxes.count()).toBe(7);
    expect(errorsOfEveryLoad(app.errors).filter((error) => !isUnreachableSyncError(error))).toEqual([]);
  });

  it('prints from the overflow menu: the print dialog makes a PDF', async () => {
    const seed = await runningSwissTournament('e2e-swiss-print');
    const page = await openTournament(seed);
    await matchRows(page).first().waitFor();
    await poll(() => matchRows(page).count()).toBe(4);

    await page.locator('app-main app-tournament-overflow-menu .overflow-trigger').click();
    await page.locator('.pel-menu button.print').click();
    const dialog = page.locator('app-print-dialog');
    await dialog.waitFor();
    // The window behind the dialog is dimmed.
    const backdrop = await page.locator('.cdk-overlay-backdrop').last().evaluate((element) => getComputedStyle(element).backgroundColor);
    expect(backdrop).not.toBe('rgba(0, 0, 0, 0)');
    await saveScreenshot(page, 'print dialog');

    // The seeded round is not announced: with only announced matches there would be no sheet to print.
    await dialog.getByText('Only announced matches').click();
    const opened = page.context().waitForEvent('page');
    await dialog.locator('pel-button').last().click();
    const pdf = await opened;
    expect(pdf.url()).toMatch(/^blob:/);
    const bytes = await page.evaluate(async (url) => {
      const head = new Uint8Array(await (await fetch(url)).arrayBuffer()).slice(0, 5);
      return String.fromCharCode(...head);
    }, pdf.url());
    expect(bytes).toBe('%PDF-');
    expect(errorsOfEveryLoad(app.errors).filter((error) => !isUnreachableSyncError(error))).toEqual([]);
  });

  it('replaces a player through the entry menu and the edit dialog', async () => {
    const seed = await runningSwissTournament('e2e-swiss-edit');
    const page = await openTournament(seed);
    await matchRows(page).first().waitFor();
    const name = matchRows(page).first().locator('app-entry-name').first();
    const before = (await name.innerText()).trim();

    const dialog = page.locator('app-edit-entry-dialog');
    const field = await editEntryName(name, before, 'Zoe');
    await field.press('Tab');
    await saveScreenshot(page, 'edit dialog');
    await dialog.locator('pel-button').last().click();
    await dialog.waitFor({ state: 'detached' });

    await poll(async () => (await name.innerText()).trim()).toBe('Zoe');
    await poll(() => standingsNames(page)).toContain('Zoe');
    expect(await standingsNames(page)).not.toContain(before);
    expect(errorsOfEveryLoad(app.errors).filter((error) => !isUnreachableSyncError(error))).toEqual([]);
  });

  it('Enter on the edit dialog\'s × or Cancel closes it and writes nothing; Enter in the field saves', async () => {
    const seed = await runningSwissTournament('e2e-swiss-edit-keys');
    const page = await openTournament(seed);
    await matchRows(page).first().waitFor();
    const name = matchRows(page).first().locator('app-entry-name').first();
    const before = (await name.innerText()).trim();
    const dialog = page.locator('app-edit-entry-dialog');
    const editTo = (text: string) => editEntryName(name, before, text);

    for (const control of ['pel-dialog-header .close-btn button', 'pel-dialog-actions .right pel-button:first-child button']) {
      await editTo('Yann');
      await dialog.locator(control).focus();
      await page.keyboard.press('Enter');
      await dialog.waitFor({ state: 'detached' });
      expect((await name.innerText()).trim()).toBe(before);
    }
    expect(await standingsNames(page)).not.toContain('Yann');

    const field = await editTo('Yann');
    await field.press('Enter');
    await dialog.waitFor({ state: 'detached' });
    await poll(async () => (await name.innerText()).trim()).toBe('Yann');
    expect(errorsOfEveryLoad(app.errors).filter((error) => !isUnreachableSyncError(error))).toEqual([]);
  });

  it('opens a forked tournament in the conflict dialog: a hovered point shows its card beside it without a script error, a label click picks its path', async () => {
    const page = await openTournament(await forkedSwissTournament('e2e-swiss-fork'));
    const dialog = page.locator('app-conflict-resulution-dialog');
    await dialog.waitFor({ timeout: 30_000 });
    const nodes = dialog.locator('g.node');
    await poll(() => nodes.count()).toBe(3);
    const forkId = await nodes.evaluateAll((all) => all.map((node) => node.getAttribute('data-transaction-id')).find((id) => id?.endsWith('fork')));

    // The draw, then the result on each branch: each card next to its point, the draw's with the players' names.
    for (const index of [0, 1, 2]) {
      const circle = nodes.nth(index).locator('circle');
      await circle.hover();
      const card = page.locator('app-transaction-tooltip .card');
      await card.waitFor();
      const [point, box] = [(await circle.boundingBox())!, (await card.boundingBox())!];
      // Beside: above, below or at a side of the point, a few pixels away.
      const dx = Math.max(0, box.x - (point.x + point.width), point.x - (box.x + box.width));
      const dy = Math.max(0, box.y - (point.y + point.height), point.y - (box.y + box.height));
      expect(Math.max(dx, dy)).toBeLessThan(20);
      if (index === 0) expect(await card.innerText()).toMatch(/Anna[\s\S]*Hugo/);
      if (await nodes.nth(index).getAttribute('data-transaction-id') === forkId) expect(await card.innerText()).toMatch(/\b[A-H][a-z]+\n7\n[A-H][a-z]+\n3\b/);
      await saveScreenshot(page, `card of point ${index}`);
      await page.mouse.move(0, 0);
      await card.waitFor({ state: 'detached' });
    }
    expect(await page.locator('.pel-snackbar').count()).toBe(0);

    // The number under a point is part of it: a click there picks the path like a click on the point.
    await nodes.last().locator('text').click();
    await poll(() => dialog.locator('circle.selected').count()).toBeGreaterThan(0);
    // Every number is drawn whole inside the graph.
    const scroller = (await dialog.locator('.scroller').boundingBox())!;
    await dialog.locator('.scroller').evaluate((element) => (element.scrollLeft = 0));
    const first = (await nodes.first().locator('text').boundingBox())!;
    expect(first.x).toBeGreaterThanOrEqual(scroller.x);
    expect(first.y + first.height).toBeLessThanOrEqual(scroller.y + scroller.height);
    for (const tag of await dialog.locator('.legend-column .tag').all()) {
      const [column, box] = [(await dialog.locator('.legend-column').boundingBox())!, (await tag.boundingBox())!];
      expect(box.y).toBeGreaterThanOrEqual(column.y);
    }
    await saveScreenshot(page, 'path picked');
    await dialog.locator('pel-button', { hasText: 'Resolve Conflict' }).click();
    await dialog.waitFor({ state: 'detached' });
    await page.locator('app-discipline app-round-list').waitFor();
    expect(await page.locator('.pel-snackbar.error').count()).toBe(0);
    expect(errorsOfEveryLoad(app.errors).filter((error) => !isUnreachableSyncError(error))).toEqual([]);
  });

  it('a tournament exported from the list and imported on a second profile shows the same standings', async () => {
    const seed = await runningSwissTournament('e2e-swiss-travel');
    const page = await openTournament(seed);
    await matchRows(page).first().waitFor();
    await poll(() => matchRows(page).count()).toBe(4);
    await enterResultFromKeyboard(page, 0, '3');
    await poll(() => standingsNames(page).then((names) => names.length)).toBe(8);
    await poll(async () => (await standingsNames(page))[0]).toBe((await matchRows(page).first().locator('app-entry-name').nth(1).innerText()).trim());
    const standings = await standingsNames(page);

    await page.locator('app-sidebar .logo').click();
    const file = await exportFromList(page, 'Spring Swiss');

    // A second browser profile: its own storage, nothing of the first one.
    const second = await newContext(page.context().browser()!);
    try {
      const other = await second.newPage();
      other.setDefaultTimeout(45_000);
      await other.goto(new URL('/pel-components', page.url()).href, { waitUntil: 'domcontentloaded' });
      await signedInTab(other);
      await other.goto(new URL('/', page.url()).href, { waitUntil: 'domcontentloaded' });
      await other.locator('app-tournament-list').waitFor();
      await dismissWelcomeIfShown(other);
      // The import sits among the tools that show while Alt is held.
      await other.keyboard.down('Alt');
      await other.locator('app-tournament-list pel-icon-button[icon="upload"]').click();
      await other.keyboard.up('Alt');
      const dialog = other.locator('app-import-tournament-dialog');
      await dialog.waitFor();
      await dialog.locator('input[type="file"]').setInputFiles(file);
      await dialog.waitFor({ state: 'detached' });
      await other.locator('tr.tournament-row', { hasText: 'Spring Swiss' }).waitFor();

      await other.goto(new URL(disciplinePath(seed), other.url()).href);
      await matchRows(other).first().waitFor();
      await poll(() => standingsNames(other).then((names) => names.length)).toBe(8);
      expect(await standingsNames(other)).toEqual(standings);
      expect(await matchRows(other).first().locator('pel-match-result').innerText()).toMatch(/3\s*:\s*7/);
      await saveScreenshot(other, 'imported');
    } finally {
      await second.close();
    }
    // Two profiles, an export and an import: on a busy machine this takes longer than one page.
  }, 240_000);
});

/** Exports the named tournament's database dump from the list and returns the saved file's path. */
async function exportFromList(page: Page, name: string): Promise<string> {
  await page.locator('app-tournament-list').waitFor();
  await dismissWelcomeIfShown(page);
  const row = page.locator('tr.tournament-row', { hasText: name });
  await row.locator('button[aria-label="download"]').click();
  const download = page.waitForEvent('download');
  await page.locator('.popover.export button', { hasText: 'Export as Database Dump (JSON)' }).click();
  const path = join(await mkdtemp(join(tmpdir(), 'pel-export-')), (await download).suggestedFilename());
  await (await download).saveAs(path);
  return path;
}

async function dismissWelcomeIfShown(page: Page): Promise<void> {
  const welcome = page.locator('app-welcome-dialog');
  try {
    await welcome.waitFor({ timeout: 5_000 });
  } catch {
    return;
  }
  await welcome.locator('pel-checkbox').click();
  await welcome.locator('pel-button').click();
  await welcome.waitFor({ state: 'detached' });
}

/** What is unexpected, for each of the page's loads (every load reports the missing wording file once). */
function errorsOfEveryLoad(errors: readonly string[]): string[] {
  let rest = [...errors];
  for (let before = -1; before !== rest.length; ) {
    before = rest.length;
    rest = unexpectedErrors(rest);
  }
  return rest;
}

/** The edition's sync service is not part of these tests. */
function isUnreachableSyncError(error: string): boolean {
  return /47311|socket|ERR_CONNECTION_REFUSED|WebSocket/i.test(error);
}

/** Opens the edit dialog from the entry's menu and types over the name it shows; answers the field. */
async function editEntryName(name: Locator, shown: string, text: string): Promise<Locator> {
  const page = name.page();
  await name.locator('.names').click();
  await page.locator('app-entry-name-context-menu .menu-item.edit').click();
  const field = page.locator('app-edit-entry-dialog input').first();
  await poll(() => field.inputValue()).toBe(shown);
  await field.fill(text);
  return field;
}

/**
 * A running swiss whose last transaction, a result, was made on two machines at once: the stored chain
 * forks there, and opening the tournament asks which continuation to keep.
 */
async function forkedSwissTournament(id: string): Promise<SeededTournament> {
  let sides: unknown;
  const seed = await runningTournament({ id, name: 'Spring Swiss', mode: 'swiss', players: ['Anna', 'Ben', 'Clara', 'David', 'Emma', 'Felix', 'Greta', 'Hugo'] }, {
    async after(tournaments, stageId) {
      // The draw stored first: the result becomes a transaction of its own.
      await tournaments.persistTournament();
      const match = tournaments.reader.matchesByStage(stageId)[0]!;
      await tournaments.manager.saveMatchResult(match._id, [[[7, 3]]], true);
      sides = match.entries;
    },
  });
  const transactions = seed.rows.tournamentTransactions as StoredTransaction[];
  const last = transactions.reduce((a, b) => (b.number > a.number ? b : a));
  const internalId = `${last.internalId.slice(0, -4)}fork`;
  const fork: StoredTransaction = {
    ...last, internalId, _id: transactionDocId(last.tournamentId, last.number, internalId), timestamp: last.timestamp + 1_000,
    sync: { ...last.sync, machineId: 'other-machine' },
    // The other machine's result names the match's sides, which its card shows by name.
    changes: last.changes.map((change) => {
      const update = change as unknown as { change: string; match?: Record<string, unknown> };
      return (update.change === 'UPDATE_MATCH' ? { ...update, match: { ...update.match, entries: sides } } : change) as typeof change;
    }),
  };
  return { ...seed, rows: { ...seed.rows, tournamentTransactions: [...transactions, fork] } };
}


// Two machines of one user enter results at nearly the same moment, pair after pair, at small
// offsets drawn from a seeded random source. Whatever the order in which the saves, the pushes and
// the stores meet, no result is lost: each ends stored on both machines and the server, or on a
// branch the conflict dialog offered the organiser. The dialog's card is read on the way.
// The seed is built in this process over a stand-in indexed database; it must exist before the store loads.
import 'fake-indexeddb/auto';
import type { Page } from 'playwright-core';

import { seededRandom } from '../web/modes/core/random';
import { saveScreenshot } from './support/browser';
import { writeEventLog } from './support/event-log-seed';
import { runningSwissTournament, type SeededTournament } from './support/swiss-tournament';
import {
  accessTokenOf,
  databaseName,
  liveIds as liveIdsOf,
  openMachine,
  serverChain as serverChainOf,
  serverChainIds,
  startTwoMachineBed,
  storedChain as storedChainOf,
  withListRow,
  type ChainRecord,
  type Machine,
  type TwoMachineBed,
} from './support/two-machines';

const PAIRS = 8;
const SEED = 44;
/** The largest distance between the two saves of a pair. */
const MAX_OFFSET_MS = 400;
/** Two profiles, a dozen reloads and conflict dialogs on a shared machine. */
const TEST_TIMEOUT_MS = 600_000;

let bed: TwoMachineBed;
let seed: SeededTournament;
const machines: Machine[] = [];
/** Console errors and uncaught errors of both machines. */
const errors: string[] = [];

beforeAll(async () => {
  bed = await startTwoMachineBed();
  seed = await withListRow(await runningSwissTournament('e2e-same-moment-cup', 'petanque'));
});

afterAll(() => bed?.close(machines));

const storedChain = (page: Page) => storedChainOf(page, bed.account, seed.tournamentId);
const liveIds = (page: Page) => liveIdsOf(page, bed.account, seed.tournamentId);
const serverChain = async (machine: Machine) => serverChainOf(bed.services, await accessTokenOf(machine), seed.tournamentId);
const serverLiveIds = async (machine: Machine) => serverChainIds(bed.services, await accessTokenOf(machine), seed.tournamentId);

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));
const roundList = (page: Page) => page.locator('app-discipline app-round-list');
const conflictDialog = (page: Page) => page.locator('app-conflict-resulution-dialog');
const machineIdOf = (page: Page) => page.evaluate(() => localStorage.getItem('pelsync_machine_id'));

async function start(): Promise<Machine> {
  const machine = await openMachine({ bed });
  machine.page.on('pageerror', (error) => errors.push(error.message));
  machine.page.on('console', (message) => {
    if (message.type() === 'error' && !message.text().startsWith('Failed to load resource')) errors.push(message.text());
  });
  machines.push(machine);
  return machine;
}

/** Opens the discipline view through the side bar's trophy, as the organiser goes back to it after a reload. */
async function showDiscipline(page: Page): Promise<void> {
  if (await roundList(page).isVisible()) return;
  await page.locator('app-sidebar-highlight-item.discipline-item').click();
  await roundList(page).waitFor();
}

/** Opens the result dialog of the row and types the left side's points, without saving yet. */
async function prepareResult(page: Page, row: number, leftPoints: number): Promise<void> {
  await page.locator('app-match-row').nth(row).locator('button.centre').click();
  const dialog = page.locator('app-points-input-dialog');
  await dialog.waitFor();
  await page.waitForFunction(() => document.activeElement?.matches('app-points-input-dialog .side.left'));
  await page.keyboard.type(String(leftPoints));
  await dialog.locator('.result').filter({ hasText: `${leftPoints} : 7` }).waitFor();
}

async function saveAfter(page: Page, delayMs: number): Promise<void> {
  await sleep(delayMs);
  await page.keyboard.press('Enter');
  await page.locator('app-points-input-dialog').waitFor({ state: 'detached' });
}

/**
 * The node's card: beside its circle, and no script error on the way. Checked on the first
 * dialog; the graph's first number is drawn whole, inside the scrolling area.
 */
async function checkCard(page: Page): Promise<void> {
  const dialog = conflictDialog(page);
  const circle = dialog.locator('g.node circle').last();
  const before = errors.length;
  await circle.hover();
  const card = page.locator('app-transaction-tooltip .card');
  await card.waitFor();
  const [circleBox, cardBox] = [await circle.boundingBox(), await card.boundingBox()];
  expect(circleBox && cardBox).toBeTruthy();
  const gap = circleBox!.y - (cardBox!.y + cardBox!.height);
  const below = cardBox!.y - (circleBox!.y + circleBox!.height);
  expect(Math.min(Math.abs(gap), Math.abs(below))).toBeLessThan(20);
  expect(cardBox!.x).toBeLessThan(circleBox!.x + circleBox!.width);
  expect(cardBox!.x + cardBox!.width).toBeGreaterThan(circleBox!.x);
  await saveScreenshot(page, 'conflict card');
  const firstNumber = await dialog.locator('g.node text').first().boundingBox();
  const scroller = await dialog.locator('.scroller').boundingBox();
  await dialog.locator('.scroller').evaluate((element) => (element.scrollLeft = 0));
  expect(firstNumber!.x).toBeGreaterThanOrEqual(scroller!.x - 1);
  await page.mouse.move(0, 0);
  await card.waitFor({ state: 'detached' });
  expect(errors.slice(before)).toEqual([]);
}

/** Everything the dialog shows is offered; the organiser keeps the path to the newest transaction. */
async function resolveConflict(page: Page, offered: Set<string>, { checkTheCard }: { checkTheCard: boolean }): Promise<void> {
  const dialog = conflictDialog(page);
  await expect.poll(() => dialog.locator('g.node').count()).toBeGreaterThan(0);
  for (const id of await dialog.locator('g.node').evaluateAll((nodes) => nodes.map((node) => node.getAttribute('data-transaction-id') ?? ''))) offered.add(id);
  if (checkTheCard) await checkCard(page);
  const before = errors.length;
  await dialog.locator('g.node circle').last().click();
  await expect.poll(() => dialog.locator('circle.selected').count()).toBeGreaterThan(0);
  await dialog.locator('pel-button', { hasText: 'Resolve Conflict' }).click();
  await dialog.waitFor({ state: 'detached' });
  await showDiscipline(page);
  expect(errors.slice(before).filter((error) => error.includes('Tournament Service not Initialized'))).toEqual([]);
}

/**
 * Waits until both machines show the discipline with the same live chain as the server, resolving
 * every conflict dialog that opens meanwhile. Answers the number of dialogs resolved.
 */
async function settle(offered: Set<string>, dialogsSoFar: number): Promise<number> {
  let resolved = 0;
  let agreedSince: number | undefined;
  const deadline = Date.now() + 90_000;
  while (Date.now() < deadline) {
    let dialogShown = false;
    for (const machine of machines) {
      if (!(await conflictDialog(machine.page).isVisible())) continue;
      dialogShown = true;
      await resolveConflict(machine.page, offered, { checkTheCard: dialogsSoFar + resolved === 0 });
      resolved++;
    }
    const shown = await Promise.all(machines.map((machine) => roundList(machine.page).isVisible()));
    const chains = await Promise.all([...machines.map((machine) => liveIds(machine.page)), serverLiveIds(machines[0]!)]);
    const agreed = !dialogShown && shown.every(Boolean) && chains.every((chain) => JSON.stringify(chain) === JSON.stringify(chains[0]));
    if (!agreed) agreedSince = undefined;
    else if (agreedSince === undefined) agreedSince = Date.now();
    // A second of quiet: no push or reload is still on its way.
    else if (Date.now() - agreedSince > 1_000) return resolved;
    if (!dialogShown && !shown.every(Boolean)) {
      for (const machine of machines) if (await machine.page.locator('app-tournament').isVisible()) await showDiscipline(machine.page).catch(() => undefined);
    }
    await sleep(250);
  }
  throw new Error('the two machines did not agree within 90 s');
}

describe('two machines saving at the same moment', () => {
  it(`keep every result of ${PAIRS} pairs: on both machines and the server, or on a branch the conflict dialog offered`, async () => {
    const [a, b] = [await start(), await start()];
    await writeEventLog(a.page, { ...seed.rows, databaseName: databaseName(bed.account) });
    await a.page.reload();
    await a.page.locator('tr.tournament-row', { hasText: 'Spring Swiss' }).waitFor();
    await expect.poll(() => serverLiveIds(a), { timeout: 60_000 }).toEqual(await liveIds(a.page));
    await expect.poll(() => liveIds(b.page), { timeout: 60_000 }).toEqual(await liveIds(a.page));
    const url = `/${seed.tournamentId}/${seed.disciplineId}/${seed.stageId}/main`;
    for (const machine of machines) {
      await machine.page.goto(new URL(url, machine.page.url()).href);
      await roundList(machine.page).waitFor();
    }
    const seeded = new Set((await storedChain(a.page)).map((row) => row.internalId));
    const ids = { a: await machineIdOf(a.page), b: await machineIdOf(b.page) };

    const random = seededRandom(SEED);
    const offered = new Set<string>();
    let dialogs = 0;
    for (let pair = 0; pair < PAIRS; pair++) {
      // A on the first two matches, B on the other two; each save of a match gives it other points.
      const offset = Math.round((random() * 2 - 1) * MAX_OFFSET_MS);
      await Promise.all([prepareResult(a.page, pair % 2, Math.floor(pair / 2)), prepareResult(b.page, 2 + (pair % 2), 6 - Math.floor(pair / 2))]);
      await Promise.all([saveAfter(a.page, Math.max(0, offset)), saveAfter(b.page, Math.max(0, -offset))]);
      dialogs += await settle(offered, dialogs);
      console.log(`pair ${pair + 1}: B saved ${offset} ms after A; ${dialogs} conflict dialogs so far`);
    }

    // Every result: the transaction its machine saved, wherever it is stored, deleted or not.
    const everywhere = new Map<string, ChainRecord>();
    for (const machine of machines) for (const row of await storedChain(machine.page)) everywhere.set(row.internalId, row);
    for (const transaction of await serverChain(a)) {
      everywhere.set(transaction.internalId, { ...transaction, name: String(transaction.name), sync: { deleted: transaction.sync.deleted, machineId: transaction.sync.machineId } });
    }
    const results = [...everywhere.values()].filter((row) => !seeded.has(row.internalId) && row.name === 'SAVE_MATCH_RESULT');
    const live = await Promise.all([liveIds(a.page), liveIds(b.page), serverLiveIds(a)]);
    const keptEverywhere = (id: string) => live.every((chain) => chain.includes(id));
    for (const [machine, id] of Object.entries(ids)) {
      const own = results.filter((row) => row.sync.machineId === id);
      expect(own, `results of ${machine}`).toHaveLength(PAIRS);
      for (const result of own) expect(keptEverywhere(result.internalId) || offered.has(result.internalId), `result ${result.number} of ${machine}`).toBe(true);
    }
    console.log(`${results.filter((row) => keptEverywhere(row.internalId)).length} of ${2 * PAIRS} results live everywhere, ${dialogs} conflict dialogs`);
    expect(errors.filter((error) => /not an object|undefined|Tournament Service not Initialized/.test(error))).toEqual([]);
  }, TEST_TIMEOUT_MS);
});

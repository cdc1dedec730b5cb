// Two machines of one user in Chromium (two browser contexts) against the local services: a result
// saved on one is replayed on the other, and a tournament both changed while offline opens through
// the conflict dialog, whose choice both machines then follow.
// The seed is built in this process over a stand-in indexed database; it must exist before the store loads.
import 'fake-indexeddb/auto';
import type { Page } from 'playwright-core';

import { saveScreenshot } from './support/browser';
import { writeEventLog } from './support/event-log-seed';
import { enterResultFromKeyboard } from './support/result-entry';
import type { SeededTournament } from './support/swiss-tournament';
import {
  databaseName as databaseOf,
  liveIds as liveIdsOf,
  openMachine as openMachineOf,
  serverLiveIds,
  startWorld,
  stopWorld,
  storedChain as storedChainOf,
  type Machine,
  type TwoMachineWorld,
} from './support/two-machines';

/** Each test loads the program several times in two profiles; on a busy machine one load takes 20 s. */
const PAGE_LOADS_TIMEOUT_MS = 240_000;

let world: TwoMachineWorld;
let seed: SeededTournament;
let a: Machine;
let b: Machine;

beforeAll(async () => {
  world = await startWorld('e2e-sync-cup');
  seed = world.seed;
}, 120_000);

afterAll(async () => {
  for (const machine of [a, b]) if (machine) await saveScreenshot(machine.page, `end ${machine === a ? 'a' : 'b'}`).catch(() => undefined);
  await stopWorld(world);
});

const openMachine = () => openMachineOf(world);
const databaseName = () => databaseOf(world);
const storedChain = (page: Page) => storedChainOf(world, page);
const liveIds = (page: Page) => liveIdsOf(world, page);
const disciplineUrl = (page: Page) => new URL(`/${seed.tournamentId}/${seed.disciplineId}/${seed.stageId}/main`, page.url()).href;
const matchRows = (page: Page) => page.locator('app-match-row');
const resultOf = (page: Page, row: number) => matchRows(page).nth(row).locator('pel-match-result').innerText();
const listRow = (page: Page, name: string) => page.locator('tr.tournament-row', { hasText: name });

async function openTournament(machine: Machine): Promise<void> {
  await machine.page.goto(disciplineUrl(machine.page));
  await machine.page.locator('app-discipline app-round-list').waitFor();
  await expect.poll(() => matchRows(machine.page).count()).toBe(4);
}

describe('synchronisation between two machines of one user', () => {
  it("replays A's result on B, whose tournament is open, within a second", async () => {
    a = await openMachine();
    await writeEventLog(a.page, { ...seed.rows, databaseName: databaseName() });
    // The next connection's full synchronisation sends the stored tournament to the server.
    await a.page.reload();
    await listRow(a.page, 'Spring Swiss').waitFor();
    await expect.poll(async () => (await storedChain(a.page)).length).toBeGreaterThan(0);

    b = await openMachine();
    await listRow(b.page, 'Spring Swiss').waitFor({ timeout: 60_000 });
    await expect.poll(() => liveIds(b.page), { timeout: 30_000 }).toEqual(await liveIds(a.page));
    await openTournament(a);
    await openTournament(b);
    await saveScreenshot(b.page, 'b before');

    await enterResultFromKeyboard(a.page, 0, '3');
    const saved = Date.now();
    await expect.poll(() => resultOf(b.page, 0), { timeout: 1_000, interval: 50 }).toMatch(/3\s*:\s*7/);
    const latency = Date.now() - saved;
    await saveScreenshot(b.page, 'b replayed');
    console.log(`result replayed on B ${latency} ms after A saved it`);
    expect(await liveIds(b.page)).toEqual(await liveIds(a.page));
  }, PAGE_LOADS_TIMEOUT_MS);

  it("branches when both change the tournament offline; B resolves through the dialog and both stay on A's branch", async () => {
    const before = await liveIds(a.page);
    await a.context.setOffline(true);
    await b.context.setOffline(true);
    await enterResultFromKeyboard(a.page, 1, '5');
    await enterResultFromKeyboard(b.page, 1, '2');
    const aOwn = (await storedChain(a.page)).at(-1)!;
    const bOwn = (await storedChain(b.page)).at(-1)!;
    expect(aOwn.number).toBe(bOwn.number);
    expect(aOwn.internalId).not.toBe(bOwn.internalId);

    // A first: its branch reaches the server; B's reconnection then finds the fork.
    await a.context.setOffline(false);
    await expect.poll(() => serverChainIds(), { timeout: 30_000 }).toContain(aOwn.internalId);
    await b.context.setOffline(false);
    await expect.poll(async () => (await storedChain(b.page)).map((row) => row.internalId), { timeout: 30_000 }).toContain(aOwn.internalId);

    // A branched chain opens through the conflict dialog.
    await b.page.reload();
    const dialog = b.page.locator('app-conflict-resulution-dialog');
    await dialog.waitFor({ timeout: 30_000 });
    await expect.poll(() => dialog.locator('g.node').count()).toBe(before.length + 2);
    expect(await dialog.locator('.legend-column .tag').allInnerTexts()).toContain('This Computer');
    await saveScreenshot(b.page, 'conflict dialog');

    // The node's card names the transaction and its change in the edition's words.
    const aNode = dialog.locator(`g.node[data-transaction-id="${aOwn.internalId}"] circle`);
    await aNode.hover();
    const card = b.page.locator('app-transaction-tooltip');
    await expect.poll(() => card.innerText()).toMatch(/Game Result Saved[\s\S]*Game Updated/);
    await aNode.click();
    await expect.poll(() => dialog.locator('circle.selected').count()).toBe(before.length + 1);
    await saveScreenshot(b.page, 'a branch chosen');
    await dialog.locator('pel-button', { hasText: 'Resolve Conflict' }).click();
    await dialog.waitFor({ state: 'detached' });

    const aChain = [...before, aOwn.internalId];
    for (const machine of [a, b]) {
      await expect.poll(() => liveIds(machine.page), { timeout: 30_000 }).toEqual(aChain);
    }
    await expect.poll(async () => (await storedChain(a.page)).find((row) => row.internalId === bOwn.internalId)?.sync.deleted, { timeout: 30_000 }).toBe(1);
    await b.page.locator('app-discipline app-round-list').waitFor();
    await expect.poll(() => resultOf(b.page, 1)).toMatch(/5\s*:\s*7/);
    await saveScreenshot(b.page, 'b on a branch');
  }, PAGE_LOADS_TIMEOUT_MS);
});

const serverChainIds = () => serverLiveIds(world, a);

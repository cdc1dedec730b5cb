// Two machines of one user in Chromium (two browser contexts) against the local services: a result
// saved on one is replayed on the other, and a tournament both changed while offline opens through
// the conflict dialog, whose choice both machines then follow.
// The seed is built in this process over a stand-in indexed database; it must exist before the store loads.
import 'fake-indexeddb/auto';
import { saveScreenshot } from './support/browser';
import { enterResultFromKeyboard } from './support/result-entry';
import { runningSwissTournament, type SeededTournament } from './support/swiss-tournament';
import {
  accessTokenOf,
  listRow,
  liveIds as liveIdsOf,
  openMachine as openMachineOf,
  openTournament as openTournamentOf,
  resultOf,
  seedOnBoth,
  serverChainIds as serverChainIdsOf,
  startTwoMachineBed,
  storedChain as storedChainOf,
  withListRow,
  type Machine,
  type TwoMachineBed,
} from './support/two-machines';

/** Each test loads the program several times in two profiles; on a busy machine one load takes 20 s. */
const PAGE_LOADS_TIMEOUT_MS = 240_000;

let bed: TwoMachineBed;
let seed: SeededTournament;
let a: Machine;
let b: Machine;

beforeAll(async () => {
  bed = await startTwoMachineBed();
  seed = await withListRow(await runningSwissTournament('e2e-sync-cup', 'petanque'));
});

afterAll(() => bed?.close([a, b]));

const openMachine = () => openMachineOf({ bed });
const storedChain = (page: Machine['page']) => storedChainOf(page, bed.account, seed.tournamentId);
const liveIds = (page: Machine['page']) => liveIdsOf(page, bed.account, seed.tournamentId);
const openTournament = (machine: Machine) => openTournamentOf(machine, seed, 4);
const serverChainIds = async () => serverChainIdsOf(bed.services, await accessTokenOf(a), seed.tournamentId);

describe('synchronisation between two machines of one user', () => {
  it("replays A's result on B, whose tournament is open, within a second", async () => {
    a = await openMachine();
    // The next connection's full synchronisation sends the stored tournament to the server.
    b = await seedOnBoth(a, openMachine, bed.account, seed);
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
    // The dialog closes before the save reaches the machine's database.
    const ownSave = async (machine: Machine) => {
      await expect.poll(async () => (await liveIds(machine.page)).length, { timeout: 10_000 }).toBe(before.length + 1);
      return (await storedChain(machine.page)).at(-1)!;
    };
    const aOwn = await ownSave(a);
    const bOwn = await ownSave(b);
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

  it('tells B that a tournament needs a decision when a branch lands while B has it closed, and its button opens the choice', async () => {
    const before = await liveIds(a.page);
    // Through the list and back while online: offline, the list's code could not be fetched.
    await b.page.locator('app-sidebar button.logo').click();
    await listRow(b.page, 'Spring Swiss').click();
    await b.page.locator('app-sidebar-highlight-item.discipline-item').click();
    await b.page.locator('app-discipline app-round-list').waitFor();
    await a.context.setOffline(true);
    await b.context.setOffline(true);
    await enterResultFromKeyboard(a.page, 2, '4');
    await enterResultFromKeyboard(b.page, 2, '6');
    await expect.poll(async () => (await liveIds(b.page)).length, { timeout: 10_000 }).toBe(before.length + 1);
    const bOwn = (await storedChain(b.page)).at(-1)!;
    // B closes the tournament: it is on the list when A's branch arrives.
    await b.page.locator('app-sidebar button.logo').click();
    await b.page.locator('app-tournament-list').waitFor();

    await a.context.setOffline(false);
    await expect.poll(async () => (await serverChainIds()).length, { timeout: 30_000 }).toBeGreaterThan(before.length);
    await b.context.setOffline(false);
    const toast = b.page.locator('.mat-mdc-snack-bar-container', { hasText: 'needs a decision' });
    await toast.waitFor({ timeout: 30_000 });
    expect(await toast.innerText()).toContain('Spring Swiss');
    const notice = b.page.locator('[data-test=tournament-decisions]');
    await expect.poll(() => notice.innerText().catch(() => '')).toContain('Spring Swiss');
    await saveScreenshot(b.page, 'needs a decision');
    // B's own result is kept meanwhile, live beside A's.
    expect((await storedChain(b.page)).find((row) => row.internalId === bOwn.internalId)?.sync.deleted).toBe(0);

    await toast.locator('button', { hasText: 'Decide' }).click();
    const dialog = b.page.locator('app-conflict-resulution-dialog');
    await dialog.waitFor({ timeout: 30_000 });
    await expect.poll(() => dialog.locator('g.node').count()).toBeGreaterThan(before.length + 1);
    await saveScreenshot(b.page, 'decision offered');
  }, PAGE_LOADS_TIMEOUT_MS);
});

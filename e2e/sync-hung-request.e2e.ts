// One synchronisation request that never gets an answer must not hold the others. Machine A reaches the
// backend through a small loopback proxy that can hold one full-synchronisation request without ever
// answering it; machine B reaches the backend directly. A's results still reach B at once, and the
// held run, cut off after its time limit, is tried again and then gets through.
import 'fake-indexeddb/auto';
import { holdingProxy, type HoldingProxy } from './support/backend-proxy';
import { saveScreenshot } from './support/browser';
import { enterResultFromKeyboard } from './support/result-entry';
import { runningSwissTournament, type SeededTournament } from './support/swiss-tournament';
import {
  accessTokenOf,
  liveIds,
  openMachine,
  openTournament,
  resultOf,
  seedOnBoth,
  serverChainIds,
  startTwoMachineBed,
  withListRow,
  type Machine,
  type TwoMachineBed,
} from './support/two-machines';

const FULL_SYNC_LIST = '/tournaments/sync/tournament-list';

let bed: TwoMachineBed;
let proxy: HoldingProxy;
let seed: SeededTournament;
const machines: Machine[] = [];

beforeAll(async () => {
  bed = await startTwoMachineBed();
  proxy = await holdingProxy(bed.services.backendUrl);
  seed = await withListRow(await runningSwissTournament('e2e-hung-cup', 'petanque'));
});

afterAll(async () => {
  await proxy?.close();
  await bed?.close(machines);
});

describe('a synchronisation request without an answer', () => {
  it("holds neither A's results on their way to B nor later runs", async () => {
    const a = await openMachine({ bed, backendUrl: proxy.url });
    machines.push(a);
    const b = await seedOnBoth(a, async () => (machines[1] = await openMachine({ bed })), bed.account, seed);
    for (const machine of [a, b]) await openTournament(machine, seed, 4);

    // A's channel breaks; its reconnection's full synchronisation asks for the list and gets no answer.
    const answeredBefore = proxy.answered(FULL_SYNC_LIST);
    proxy.holdNext(FULL_SYNC_LIST);
    proxy.dropConnections();
    await expect.poll(() => proxy.held(), { timeout: 30_000 }).toBe(1);

    // Each result reaches B well within the held request's time limit of 30 s.
    for (const [row, points] of [[0, '3'], [1, '5']] as const) {
      await enterResultFromKeyboard(a.page, row, points);
      await expect.poll(() => resultOf(b.page, row), { timeout: 15_000 }).toMatch(new RegExp(`${points}\\s*:\\s*7`));
    }
    await saveScreenshot(b.page, 'b while a request hangs');

    // The held run ends at its limit and is tried again, and then answered.
    await expect.poll(() => proxy.answered(FULL_SYNC_LIST), { timeout: 90_000, interval: 1_000 }).toBeGreaterThan(answeredBefore);
    const chain = await liveIds(a.page, bed.account, seed.tournamentId);
    expect(await liveIds(b.page, bed.account, seed.tournamentId)).toEqual(chain);
    expect(await serverChainIds(bed.services, await accessTokenOf(b), seed.tournamentId)).toEqual(chain);
  }, 240_000);
});

// A tournament day outlives the access token many times over. Two machines of one user in Chromium,
// against services whose tokens live 15 s: after each expiry both machines enter results again, and
// every result reaches the other machine, the first after the expiry (whose batch the server refuses
// before it ends the connection) and the ones after it (sent once the channel has connected again).
import 'fake-indexeddb/auto';
import { signIn, userPool } from '../services/testing/service-process';
import { saveScreenshot } from './support/browser';
import { enterResultFromKeyboard } from './support/result-entry';
import { runningTournament, type SeededTournament } from './support/swiss-tournament';
import {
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

const TOKEN_SECONDS = 15;
const LIFETIMES = 3;
const RESULTS_PER_LIFETIME = 4;
const MATCHES = LIFETIMES * RESULTS_PER_LIFETIME;
/** Tall enough for the round list to draw every match. */
const VIEWPORT = { width: 1280, height: 1800 };

let bed: TwoMachineBed;
let seed: SeededTournament;
const machines: Machine[] = [];

beforeAll(async () => {
  bed = await startTwoMachineBed({ serviceSettings: ['--access-token-lifetime', String(TOKEN_SECONDS)] });
  const players = Array.from({ length: MATCHES * 2 }, (_, index) => `Player ${String(index + 1).padStart(2, '0')}`);
  seed = await withListRow(await runningTournament({ id: 'e2e-token-cup', name: 'Spring Swiss', mode: 'swiss', players, sport: 'petanque' }));
});

afterAll(() => bed?.close(machines));

const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** A token of the user issued now, for asking the server what it holds. */
async function freshToken(): Promise<string> {
  const outcome = await signIn(userPool(bed.services), bed.account.username, bed.account.password);
  if (outcome.kind !== 'signedIn') throw new Error('no session');
  return outcome.session.getAccessToken().getJwtToken();
}

describe('synchronisation through many lifetimes of the access token', () => {
  it('delivers every result of both machines after each expiry of the token', async () => {
    const open = async () => {
      const machine = await openMachine({ bed, viewport: VIEWPORT });
      machines.push(machine);
      return machine;
    };
    const a = await open();
    const b = await seedOnBoth(a, open, bed.account, seed);
    for (const machine of [a, b]) await openTournament(machine, seed, MATCHES);

    // Per lifetime: A's first and second result after the expiry, then B's.
    const turns = [a, a, b, b];
    let row = 0;
    for (let lifetime = 1; lifetime <= LIFETIMES; lifetime++) {
      // Every token either machine holds was issued before this pause and has expired after it.
      await pause((TOKEN_SECONDS + 2) * 1000);
      for (const machine of turns) {
        const other = machine === a ? b : a;
        const points = String(row % 7);
        await enterResultFromKeyboard(machine.page, row, points);
        await expect
          .poll(() => resultOf(other.page, row), { timeout: 20_000, message: `lifetime ${lifetime}: result of row ${row} on the other machine` })
          .toMatch(new RegExp(`${points}\\s*:\\s*7`));
        row++;
      }
      await saveScreenshot(b.page, `after lifetime ${lifetime}`);
    }

    const chain = await liveIds(a.page, bed.account, seed.tournamentId);
    expect(await liveIds(b.page, bed.account, seed.tournamentId)).toEqual(chain);
    expect(await serverChainIds(bed.services, await freshToken(), seed.tournamentId)).toEqual(chain);
    for (const machine of [a, b]) {
      const shown = await Promise.all(Array.from({ length: MATCHES }, (_, index) => resultOf(machine.page, index)));
      expect(shown.map((text) => text.replace(/\s+/g, ''))).toEqual(Array.from({ length: MATCHES }, (_, index) => `${index % 7}:7`));
    }
  }, 300_000);
});

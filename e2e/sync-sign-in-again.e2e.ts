// A sign-in outlived: two machines of one user against services whose refresh tokens live 40 s and
// access tokens 8 s. Past both, a result entered on A is stored there but cannot be sent; each machine
// asks for a new sign-in (also after a reload), and once both have signed in again the result saved
// meanwhile reaches the server and B.
import 'fake-indexeddb/auto';
import type { Page } from 'playwright-core';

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

const ACCESS_SECONDS = 8;
const REFRESH_SECONDS = 40;
const MATCHES = 4;
const NOTICE = 'Your sign-in has ended';

let bed: TwoMachineBed;
let seed: SeededTournament;
const machines: Machine[] = [];

beforeAll(async () => {
  bed = await startTwoMachineBed({
    serviceSettings: ['--access-token-lifetime', String(ACCESS_SECONDS), '--refresh-token-lifetime', String(REFRESH_SECONDS)],
  });
  const players = Array.from({ length: MATCHES * 2 }, (_, index) => `Player ${index + 1}`);
  seed = await withListRow(await runningTournament({ id: 'e2e-refresh-cup', name: 'Spring Swiss', mode: 'swiss', players, sport: 'petanque' }));
}, 120_000);

afterAll(() => bed?.close(machines));

const notice = (page: Page) => page.locator('.pel-snackbar.error', { hasText: NOTICE });

/** Signs in again through the notice's own button and the sign-in dialog it opens. */
async function signInAgain(page: Page): Promise<void> {
  await notice(page).getByRole('button', { name: 'Log in' }).click();
  const dialog = page.locator('app-login-modal');
  await dialog.locator('[formcontrolname="username"] input').fill(bed.account.username);
  await dialog.locator('[formcontrolname="password"] input').fill(bed.account.password);
  await dialog.getByRole('button', { name: 'Log in', exact: true }).click();
  await dialog.waitFor({ state: 'detached', timeout: 30_000 });
}

describe('a sign-in whose refresh token has expired', () => {
  it('asks for a new sign-in on each machine and sends what was saved meanwhile after it', async () => {
    const open = async () => {
      const machine = await openMachine({ bed });
      machines.push(machine);
      return machine;
    };
    const a = await open();
    // B signs in last: past this moment and both lifetimes, neither machine can have a token.
    const b = await seedOnBoth(a, open, bed.account, seed);
    const lastSignIn = Date.now();
    for (const machine of [a, b]) await openTournament(machine, seed, MATCHES);
    const before = await liveIds(a.page, bed.account, seed.tournamentId);

    await new Promise((resolve) => setTimeout(resolve, lastSignIn + (REFRESH_SECONDS + ACCESS_SECONDS + 2) * 1000 - Date.now()));
    await enterResultFromKeyboard(a.page, 0, '5');
    for (const machine of [a, b]) await notice(machine.page).waitFor({ timeout: 60_000 });
    await saveScreenshot(a.page, 'asked to sign in again');
    const stored = await liveIds(a.page, bed.account, seed.tournamentId);
    expect(stored.length).toBe(before.length + 1);

    // The result is kept across a reload, and the reloaded page asks again.
    await a.page.reload();
    await a.page.locator('app-discipline app-round-list').waitFor();
    await expect.poll(() => resultOf(a.page, 0)).toMatch(/5\s*:\s*7/);
    await notice(a.page).waitFor({ timeout: 60_000 });
    expect(await resultOf(b.page, 0)).not.toMatch(/5\s*:\s*7/);

    await signInAgain(a.page);
    await signInAgain(b.page);
    await expect.poll(() => resultOf(b.page, 0), { timeout: 45_000, message: "A's result on B" }).toMatch(/5\s*:\s*7/);
    await expect.poll(() => liveIds(b.page, bed.account, seed.tournamentId), { timeout: 30_000 }).toEqual(stored);
    const outcome = await signIn(userPool(bed.services), bed.account.username, bed.account.password);
    if (outcome.kind !== 'signedIn') throw new Error('no session');
    expect(await serverChainIds(bed.services, outcome.session.getAccessToken().getJwtToken(), seed.tournamentId)).toEqual(stored);
    await expect.poll(() => notice(a.page).count()).toBe(0);
    await saveScreenshot(b.page, 'result after the new sign-in');
  }, 300_000);
});

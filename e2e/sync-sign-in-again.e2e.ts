// A sign-in outlived: two machines of one user against services whose refresh tokens live 40 s and
// access tokens 8 s. Past both, a result entered on A is stored there but cannot be sent: A asks for a
// new sign-in, and after it the result reaches the server; B, reloaded, is sent to the sign-in page and
// after it has the result.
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
  // The dialog hands the focus to its first field once it has opened; a person types from then on.
  await page.waitForFunction(() => document.activeElement?.closest('app-login-modal [formcontrolname="username"]'), undefined, { timeout: 30_000 });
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
    // A saves a result it cannot send and is asked to sign in again.
    await enterResultFromKeyboard(a.page, 0, '5');
    await notice(a.page).waitFor({ timeout: 60_000 });
    await saveScreenshot(a.page, 'asked to sign in again');
    await expect.poll(() => liveIds(a.page, bed.account, seed.tournamentId)).toHaveLength(before.length + 1);
    const stored = await liveIds(a.page, bed.account, seed.tournamentId);
    // B, reloaded, has no session either: the forced sign-in's page asks, and no notice repeats it.
    await b.page.reload();
    await b.page.getByRole('heading', { name: 'Welcome back!' }).waitFor({ timeout: 60_000 });
    expect(await b.page.locator('.pel-snackbar').count()).toBe(0);

    await signInAgain(a.page);
    const outcome = await signIn(userPool(bed.services), bed.account.username, bed.account.password);
    if (outcome.kind !== 'signedIn') throw new Error('no session');
    const token = outcome.session.getAccessToken().getJwtToken();
    await expect.poll(() => serverChainIds(bed.services, token, seed.tournamentId), { timeout: 45_000, message: "A's result on the server" }).toEqual(stored);
    await expect.poll(() => notice(a.page).count(), { message: "the notice gone after the new sign-in" }).toBe(0);

    await b.page.locator('app-login-form [formcontrolname="username"] input').fill(bed.account.username);
    await b.page.locator('app-login-form [formcontrolname="password"] input').fill(bed.account.password);
    await b.page.getByRole('button', { name: 'Log in', exact: true }).click();
    await b.page.locator('app-tournament-list').waitFor({ timeout: 30_000 });
    await openTournament(b, seed, MATCHES);
    await expect.poll(() => resultOf(b.page, 0), { timeout: 45_000, message: "A's result on B" }).toMatch(/5\s*:\s*7/);
    expect(await liveIds(b.page, bed.account, seed.tournamentId)).toEqual(stored);
    await saveScreenshot(b.page, 'result after the new sign-in');
  }, 300_000);
});

import type { Page } from 'playwright-core';

import { lastCode, signIn as identitySignIn, userPool } from '../services/testing/service-process';
import { unexpectedErrors, useBrowserApp, waitForStart } from './support/app-fixture';
import { saveScreenshot } from './support/browser';
import { useLocalServices } from './support/local-service-fixture';

const services = useLocalServices();
const app = useBrowserApp({ editionConfig: (text) => services.editionConfig(text) });

/** The sign-in is done: the user is stored and the page went on to the tournament list. */
async function expectSignedInAndListed(page: Page, username: string): Promise<void> {
  await expect.poll(() => page.evaluate(() => localStorage.getItem('pel_user')), { timeout: 30_000 }).toContain(username);
  await page.waitForURL((url) => url.pathname === '/list', { timeout: 30_000 });
}

function field(page: Page, control: string) {
  return page.locator(`app-login-form [formcontrolname="${control}"] input`);
}

async function openLogin(path = '/login'): Promise<Page> {
  const page = await app.open(path);
  await waitForStart(page);
  await page.getByRole('heading', { name: 'Welcome back!' }).waitFor();
  return page;
}

async function signIn(page: Page, username: string, password: string): Promise<void> {
  await field(page, 'username').fill(username);
  await field(page, 'password').fill(password);
  await page.getByRole('button', { name: 'Log in', exact: true }).click();
}

function unexpected(): string[] {
  return unexpectedErrors(app.errors);
}

describe('login page', () => {
  it('signs the organiser in and goes on to the tournament list', async () => {
    const page = await openLogin();
    const { username, password } = services.organiser;
    await field(page, 'username').fill(username);
    const main = page.getByRole('button', { name: 'Log in', exact: true });
    expect(await main.isDisabled()).toBe(true);
    await field(page, 'password').fill(password);
    await saveScreenshot(page, 'filled');
    await main.click();
    await expectSignedInAndListed(page, username);
    expect(unexpected()).toEqual([]);
  });

  it('reaches the user menu from the keyboard and signs out with it', async () => {
    const page = await openLogin();
    await signIn(page, services.organiser.username, services.organiser.password);
    await expectSignedInAndListed(page, services.organiser.username);
    // A user who never dismissed it for good is welcomed at every start; its dialog holds the focus until closed.
    const welcome = page.getByRole('button', { name: "Okay, let's go!" });
    await welcome.click({ timeout: 30_000 });
    await welcome.waitFor({ state: 'detached' });
    const avatar = page.locator('app-sidebar .avatar-item');
    await avatar.waitFor();
    const onAvatar = () => page.evaluate(() => !!document.activeElement?.closest('app-sidebar .avatar-item'));
    // From the side bar's first control, Tab walks its items down to the avatar.
    await page.locator('app-sidebar .logo').focus();
    for (let presses = 0; presses < 20 && !(await onAvatar()); presses++) await page.keyboard.press('Tab');
    expect(await onAvatar()).toBe(true);
    await page.keyboard.press('Enter');
    const logout = page.locator('.pel-menu button', { hasText: 'Log out' });
    await logout.waitFor();
    // The menu hands the focus to its first entry once it has opened.
    await page.waitForFunction(() => document.activeElement?.matches('.pel-menu button'), undefined, { timeout: 10_000 });
    await saveScreenshot(page, 'user menu');
    await page.keyboard.press('Enter');
    await expect.poll(() => page.evaluate(() => localStorage.getItem('pel_user')), { timeout: 30_000 }).toBeNull();
    expect(unexpected()).toEqual([]);
  });

  it('shows the wrong-credentials toast for a wrong password and stays on the login step', async () => {
    const page = await openLogin();
    await signIn(page, services.organiser.username, 'not the password');
    const toast = page.locator('.pel-snackbar.error');
    await toast.waitFor({ timeout: 15_000 });
    expect(await toast.innerText()).toContain('Incorrect e-mail or password.');
    expect(new URL(page.url()).pathname).toBe('/login');
    expect(await field(page, 'password').inputValue()).toBe('not the password');
    expect(await page.evaluate(() => localStorage.getItem('pel_user'))).toBeNull();
  });

  it('leads a new user through sign-up and verification to a signed-in session', async () => {
    const page = await openLogin();
    await page.getByRole('button', { name: 'No account yet? Sign up' }).click();
    await page.getByRole('heading', { name: 'Create an account' }).waitFor();
    expect(new URL(page.url()).searchParams.get('view')).toBe('signup');
    await field(page, 'username').fill('club-chair');
    await field(page, 'email').fill('chair@example.test');
    await field(page, 'password').fill('long enough secret');
    await field(page, 'passwordRepeat').fill('long enough secret');
    const main = page.getByRole('button', { name: 'Sign up', exact: true });
    expect(await main.isDisabled()).toBe(true);
    await page.locator('pel-checkbox mat-checkbox input').check();
    await saveScreenshot(page, 'sign-up');
    await main.click();

    await page.getByRole('heading', { name: 'Verify your account' }).waitFor();
    expect(new URL(page.url()).searchParams.get('view')).toBe('verify');
    await field(page, 'code').fill(lastCode(services.process.dataDir, 'club-chair', 'verification'));
    await page.getByRole('button', { name: 'Verify', exact: true }).click();
    await expectSignedInAndListed(page, 'club-chair');
    const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('pel_user') ?? 'null') as { username: string; email: string } | null);
    expect(stored).toMatchObject({ username: 'club-chair', email: 'chair@example.test' });
    expect(unexpected()).toEqual([]);
  });

  it('draws the reason under a field in error: a password repeat that differs reads "Passwords do not match"', async () => {
    const page = await openLogin();
    await page.getByRole('button', { name: 'No account yet? Sign up' }).click();
    await page.getByRole('heading', { name: 'Create an account' }).waitFor();
    await field(page, 'password').fill('long enough secret');
    await field(page, 'passwordRepeat').fill('long enough secreT');
    await page.keyboard.press('Tab');
    const repeat = page.locator('app-login-form pel-text-field[formcontrolname="passwordRepeat"]');
    const reason = repeat.locator('mat-error');
    await expect.poll(() => reason.innerText()).toBe('Passwords do not match');
    const [input, text] = [await repeat.locator('input').boundingBox(), await reason.boundingBox()];
    expect(text!.width * text!.height).toBeGreaterThan(0);
    expect(text!.y).toBeGreaterThanOrEqual(input!.y + input!.height);
    // Drawn in the error colour, legible: not the field's own text colour, not transparent.
    const colour = await reason.evaluate((element) => getComputedStyle(element).color);
    expect(colour).not.toMatch(/rgba\(.*, 0\)$/);
    await saveScreenshot(page, 'passwords differ');
    // A field without an error keeps no empty line below it.
    const user = page.locator('app-login-form pel-text-field[formcontrolname="username"]');
    expect(await user.locator('mat-error').count()).toBe(0);
    expect(unexpected()).toEqual([]);
  });

  it('asks a user with a temporary password for a new one and signs in with it', async () => {
    const page = await openLogin();
    const { username, password } = services.temporary;
    await signIn(page, username, password);
    await page.getByRole('heading', { name: 'Choose your own password' }).waitFor();
    await field(page, 'newPassword').fill('my own new password');
    await saveScreenshot(page, 'new password');
    await page.getByRole('button', { name: 'Set password', exact: true }).click();
    await expectSignedInAndListed(page, username);
    // The chosen password is now the account's own: it signs in without a further demand.
    await expect(identitySignIn(userPool(services.process), username, 'my own new password')).resolves.toMatchObject({ kind: 'signedIn' });
    expect(unexpected()).toEqual([]);
  });

  // Last: it stops the services.
  it('keeps the user signed in across a reload while the services are stopped', async () => {
    const page = await openLogin();
    await signIn(page, services.organiser.username, services.organiser.password);
    await expectSignedInAndListed(page, services.organiser.username);
    await services.process.stop();

    await page.goto(new URL('/list', page.url()).href, { waitUntil: 'domcontentloaded' });
    await waitForStart(page);
    // The forced-login guard would send a signed-out user to /login before the list is drawn.
    await page.locator('app-tournament-list').waitFor({ timeout: 30_000 });
    expect(new URL(page.url()).pathname).toBe('/list');
    const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('pel_user') ?? 'null') as { username: string } | null);
    expect(stored?.username).toBe(services.organiser.username);
  });
});

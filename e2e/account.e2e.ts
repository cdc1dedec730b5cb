// The account pages in Chromium against the local services, signed in programmatically.
import type { Page } from 'playwright-core';

import { signIn, userPool } from '../services/testing/service-process';
import { useBrowserApp, waitForStart } from './support/app-fixture';
import { saveScreenshot } from './support/browser';
import { useLocalServices, type LocalAccount } from './support/local-service-fixture';
import { storeSession } from './support/local-services';

const NAMES = ['anna', 'ben', 'cleo', 'dana', 'emma', 'finn'] as const;
const local = useLocalServices({ accounts: [...NAMES] });
const app = useBrowserApp({ editionConfig: (text) => local.editionConfig(text) });
const HOST = 'petanque.localhost';
const BLANK = '/i18n/account/en.json';

describe('account pages', () => {
  const services = () => local.process;
  let accounts: Record<(typeof NAMES)[number], LocalAccount>;

  beforeAll(() => {
    accounts = Object.fromEntries(NAMES.map((name) => [name, local.account(name)])) as typeof accounts;
  });

  /** Opens an account page signed in as the account, once its user is known. */
  async function openSignedIn(account: LocalAccount, path: string): Promise<Page> {
    // A plain file first, so that the routes and the session are in place before the program starts.
    const page = await app.open(BLANK, { host: HOST });
    await storeSession(page.context(), services(), account);
    await page.goto(page.url().replace(BLANK, path));
    await waitForStart(page);
    await page.locator('app-account').waitFor();
    return page;
  }

  const field = (page: Page, name: string) => page.locator(`pel-text-field.${name} input, [formcontrolname="${name}"] input`).first();
  const button = (page: Page, name: string) => page.locator(`pel-button.${name} button`).first();

  it('changes the password, after which the new one signs in', async () => {
    const page = await openSignedIn(accounts.anna, '/account');
    await page.waitForURL(/\/account\/info$/);
    await page.locator('[formcontrolname="username"] input').and(page.locator('[disabled]')).waitFor();
    expect(await page.locator('[formcontrolname="email"] input').inputValue()).toBe('anna@example.test');
    await field(page, 'current_password').fill(accounts.anna.password);
    await field(page, 'password').fill('anna-new-password-1');
    await field(page, 'password_repeat').fill('anna-new-password-1');
    await button(page, 'change-password').click();
    await page.getByText('Password changed').waitFor();
    expect(await field(page, 'password').inputValue()).toBe('');
    expect(await button(page, 'change-password').isDisabled()).toBe(true);
    await expect(signIn(userPool(services()), 'anna', accounts.anna.password)).rejects.toThrow();
    expect((await signIn(userPool(services()), 'anna', 'anna-new-password-1')).kind).toBe('signedIn');
  });

  it('switches the interface to German, and the account page follows', async () => {
    const page = await openSignedIn(accounts.ben, '/account/preferences');
    expect(await page.locator('pel-header h1').innerText()).toBe('Settings');
    await page.locator('pel-select.language mat-select').click();
    await page.locator('mat-option', { hasText: 'Deutsch' }).click();
    await page.locator('pel-header h1', { hasText: 'Einstellungen' }).waitFor();
    expect(await page.locator('pel-header nav').innerText()).toContain('Kontoinformationen');
    expect(await page.evaluate(() => localStorage.getItem('pel-language'))).toBe('de');
  });

  it('joins an organisation, whose group the refreshed token carries', async () => {
    const page = await openSignedIn(accounts.cleo, '/account/organizations');
    const card = page.locator('[data-organization="wlmca"]');
    await card.locator('pel-button.join button').click();
    const confirm = page.locator('app-join-organization-dialog pel-button.confirm button');
    expect(await confirm.isDisabled()).toBe(true);
    await page.locator('app-join-organization-dialog pel-checkbox input[type=checkbox]').check();
    await confirm.click();
    await card.locator('.member').waitFor();
    await card.locator('pel-button.leave').waitFor();
    const groups = await page.evaluate(() => {
      const key = Object.keys(localStorage).find((candidate) => candidate.endsWith('.idToken'))!;
      const payload = localStorage.getItem(key)!.split('.')[1]!;
      return JSON.parse(atob(payload.replace(/-/g, '+').replace(/_/g, '/')))['cognito:groups'];
    });
    expect(groups).toEqual(['wlmca']);
  });

  it('creates an API token, shows it once and deletes it', async () => {
    const page = await openSignedIn(accounts.dana, '/account/api');
    await button(page, 'add-api-token').click();
    await field(page, 'token-name').fill('ab');
    expect(await button(page, 'create').isDisabled()).toBe(true);
    await field(page, 'token-name').fill('scoreboard');
    await button(page, 'create').click();
    const token = await page.locator('.token-text').innerText();
    expect(token.length).toBeGreaterThan(10);
    await saveScreenshot(page, 'token shown');
    await page.locator('app-add-api-token-dialog pel-button button').last().click();
    const row = page.locator('.api-token');
    await row.waitFor();
    expect(await row.innerText()).toMatch(/scoreboard\s+\S+\*\*\*\*/);
    expect(await page.content()).not.toContain(token);
    const stored = await page.evaluate(() => JSON.stringify([{ ...localStorage }, { ...sessionStorage }]));
    expect(stored).not.toContain(token);
    await row.locator('pel-icon-button.delete button').click();
    await page.locator('pel-confirmation-dialog pel-button button').last().click();
    await page.locator('.api-tokens pel-card.empty-state').waitFor();
  });

  it('refuses a webhook with an http address and keeps one with an https address', async () => {
    const page = await openSignedIn(accounts.emma, '/account/api');
    await button(page, 'add-webhook').click();
    await field(page, 'webhook-name').fill('results');
    await field(page, 'webhook-url').fill('http://hooks.example.test/results');
    await field(page, 'webhook-name').click();
    // Inside the application a text field shows its error by colour; the message is worked out but its line is hidden.
    await page.locator('app-add-webhook-dialog mat-error', { hasText: 'https://' }).waitFor({ state: 'attached' });
    await page.locator('app-add-webhook-dialog .webhook-url .mat-form-field-invalid').waitFor();
    expect(await button(page, 'create').isDisabled()).toBe(true);
    await field(page, 'webhook-url').fill('https://hooks.example.test/results');
    await button(page, 'create').click();
    const row = page.locator('.webhook');
    await row.waitFor();
    expect(await row.innerText()).toContain('https://hooks.example.test/results');
  });

  it('creates the result page from " My Club" under the slug my_club', async () => {
    const page = await openSignedIn(accounts.finn, '/account/results-page');
    await field(page, 'slug').fill(' My Club ');
    expect(await page.locator('.preview-slug').innerText()).toBe('my_club');
    await field(page, 'website-name').fill('My Club');
    await page.waitForFunction(() => !document.querySelector('pel-button.save button')?.hasAttribute('disabled'));
    await button(page, 'save').click();
    const link = page.locator('a.public-address');
    await link.waitFor();
    expect(await link.innerText()).toMatch(/\/my_club$/);
    expect(await link.getAttribute('href')).toMatch(/\/my_club$/);
    expect(await field(page, 'slug').count()).toBe(0);
    const exists = await fetch(`${services().backendUrl}/petanque/result/page/my_club/exists`).then((response) => response.json());
    expect(exists).toEqual({ exists: true });
    await page.locator('sf-logo-upload').first().waitFor();
  });
});

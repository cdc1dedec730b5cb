// The local services for browser tests, on free ports with the edition configuration pointed at
// them, and signed-in sessions placed where the identity client keeps them in a browser's local storage.
import type { BrowserContext, Page } from 'playwright-core';
import { AuthenticationDetails, CognitoUser, CognitoUserPool, type ICognitoStorage } from 'amazon-cognito-identity-js';

import { CLIENT_ID, signIn, USER_POOL_ID, userPool, type ServiceProcess } from '../../services/testing/service-process';
import type { StoredTransaction } from '../../web/store/transactions/transaction';
import { WELCOME_DIALOG_CHECKED_KEY } from '../../web/list/welcome/welcome-dialog';
import { syncBackend, syncBaseUrl } from '../../web/sync/full-sync/sync-backend';
import type { SeededTournament } from './swiss-tournament';

/** Signs in through the identity client and answers what it stored: the session a browser would keep. */
export async function sessionStorageOf(account: { username: string; password: string }, identityUrl: string): Promise<Record<string, string>> {
  const items: Record<string, string> = {};
  const storage: ICognitoStorage = {
    setItem: (key, value) => void (items[key] = value),
    getItem: (key) => items[key] ?? null,
    removeItem: (key) => void delete items[key],
    clear: () => Object.keys(items).forEach((key) => delete items[key]),
  };
  const pool = new CognitoUserPool({ UserPoolId: USER_POOL_ID, ClientId: CLIENT_ID, endpoint: identityUrl, Storage: storage });
  const user = new CognitoUser({ Username: account.username, Pool: pool, Storage: storage });
  await new Promise((done, fail) =>
    user.authenticateUser(new AuthenticationDetails({ Username: account.username, Password: account.password }), {
      onSuccess: done,
      onFailure: fail,
      newPasswordRequired: () => fail(new Error('unexpected new-password demand')),
    }),
  );
  return items;
}

/**
 * Puts the session into the page's local storage and opens the path again, as after a sign-in in
 * an earlier visit (the signed-out visit may have been sent on to the login page).
 */
export async function restoreSession(page: Page, items: Record<string, string>, path = '/list'): Promise<void> {
  await page.evaluate((entries) => {
    for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
  }, items);
  await page.goto(new URL(path, page.url()).href);
}

/** The access token of a stored session, for direct requests to the document server. */
export function accessTokenOf(items: Record<string, string>): string {
  const key = Object.keys(items).find((name) => name.endsWith('.accessToken'));
  if (!key) throw new Error('no access token in the session');
  return items[key]!;
}

/** Serves the edition's configuration with the addresses of this run of the services (the backend's may be replaced). */
export async function routeConfigToServices(
  context: BrowserContext,
  services: ServiceProcess,
  { backendUrl = services.backendUrl }: { backendUrl?: string } = {},
): Promise<void> {
  await context.route('**/app-configurations/*/pel-app-config.json', async (route) => {
    // Fetched from this process, where edition host names do not resolve: over the loopback address.
    const url = new URL(route.request().url());
    url.hostname = '127.0.0.1';
    const response = await route.fetch({ url: url.href });
    await route.fulfill({ response, json: pointedAtServices(await response.json(), services, { backendUrl }) });
  });
}

/** An edition configuration's text with sign-in, sync and user documents at these services. */
export function editionConfigOfServices(services: ServiceProcess): (text: string) => string {
  return (text) => JSON.stringify(pointedAtServices(JSON.parse(text), services, { backendUrl: services.backendUrl }));
}

function pointedAtServices(config: Record<string, any>, services: ServiceProcess, { backendUrl }: { backendUrl: string }): Record<string, any> {
  config['backendUrl'] = { development: backendUrl, production: backendUrl };
  config['couchDb'] = { development: services.documentUrl, production: services.documentUrl };
  config['awsConfig'].Auth.endpoint = services.identityUrl;
  return config;
}

/**
 * Marks every page of the context as greeted in its session: the welcome dialog that a new session
 * opens once the user's settings are read would otherwise stand over a list that a test works on,
 * however late those settings come.
 */
export async function markSessionGreeted(context: BrowserContext): Promise<void> {
  await context.addInitScript((key) => sessionStorage.setItem(key, 'true'), WELCOME_DIALOG_CHECKED_KEY);
}

/** Signs in through the identity service and stores the session as the identity client would. */
export async function storeSession(context: BrowserContext, services: ServiceProcess, account: { username: string; password: string }): Promise<void> {
  const outcome = await signIn(userPool(services), account.username, account.password);
  if (outcome.kind !== 'signedIn') throw new Error(`${account.username} did not get a session`);
  const prefix = `CognitoIdentityServiceProvider.${CLIENT_ID}`;
  const username = outcome.user.getUsername();
  const entries: Record<string, string> = {
    [`${prefix}.LastAuthUser`]: username,
    [`${prefix}.${username}.idToken`]: outcome.session.getIdToken().getJwtToken(),
    [`${prefix}.${username}.accessToken`]: outcome.session.getAccessToken().getJwtToken(),
    [`${prefix}.${username}.refreshToken`]: outcome.session.getRefreshToken().getToken(),
    [`${prefix}.${username}.clockDrift`]: '0',
  };
  // Only before the first page of the context: later reloads keep what the program stored.
  await context.addInitScript((stored: Record<string, string>) => {
    if (sessionStorage.getItem('e2e-session-stored')) return;
    sessionStorage.setItem('e2e-session-stored', '1');
    for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, value);
  }, entries);
}

/**
 * Gives the server the seeded chain, as an earlier sync would have: a page's first save then
 * continues the server's chain, and no conflict makes the page reload the tournament meanwhile.
 */
export async function uploadToServer(
  services: ServiceProcess,
  account: { username: string; password: string },
  seed: SeededTournament,
  sport = 'table_soccer',
): Promise<void> {
  const token = accessTokenOf(await sessionStorageOf(account, services.identityUrl));
  const base = syncBaseUrl(services.backendUrl, sport);
  const backend = syncBackend(async <T>(path: string, body: unknown) => {
    const headers = { 'Content-Type': 'application/json', Authorization: token };
    const response = await fetch(`${base}${path}`, { method: 'POST', headers, body: JSON.stringify(body) });
    if (!response.ok) throw new Error(`${path} answered ${response.status}`);
    return (await response.json()) as T;
  });
  const transactions = seed.rows.tournamentTransactions as StoredTransaction[];
  await backend.tournament(seed.tournamentId, []);
  await backend.missing(seed.tournamentId, { machineId: 'seed', transactions });
}

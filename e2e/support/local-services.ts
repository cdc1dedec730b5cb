// The local services for browser tests: the edition configuration pointed at them, and a
// signed-in session placed where the identity client keeps it, for pages before the login page.
import type { BrowserContext } from 'playwright-core';

import { CLIENT_ID, signIn, userPool, type ServiceProcess } from '../../services/testing/service-process';

/** Serves the edition's configuration with the addresses of this run of the services. */
export async function routeConfigToServices(context: BrowserContext, services: ServiceProcess): Promise<void> {
  await context.route('**/app-configurations/*/pel-app-config.json', async (route) => {
    // Fetched from this process, where edition host names do not resolve: over the loopback address.
    const url = new URL(route.request().url());
    url.hostname = '127.0.0.1';
    const response = await route.fetch({ url: url.href });
    const config = (await response.json()) as Record<string, any>;
    config['backendUrl'] = { development: services.backendUrl, production: services.backendUrl };
    config['couchDb'] = { development: services.documentUrl, production: services.documentUrl };
    config['awsConfig'].Auth.endpoint = services.identityUrl;
    await route.fulfill({ response, json: config });
  });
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

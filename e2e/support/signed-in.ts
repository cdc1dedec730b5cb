// Sign-in for browser tests: the real local services on free ports, an account made by their
// account tool, and the identity client's session stored in the page as a sign-in stores it.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll } from 'vitest';

import { waitForStart, type BrowserApp } from './app-fixture';
import type { EventLogRows } from './engine-seed';
import { writeEventLog } from './event-log-seed';

import {
  CLIENT_ID,
  createAccount,
  newDataDir,
  signIn,
  startServiceProcess,
  userPool,
  type ServiceProcess,
} from '../../services/testing/service-process';

/** Where the edition configuration expects the identity service; the tests' one listens elsewhere. */
const EDITION_IDENTITY_ORIGIN = 'http://127.0.0.1:47310';

export interface SignedInSession {
  services: ServiceProcess;
  username: string;
  /** The account's user id (`sub`), whose event log holds the user's tournaments. */
  userId: string;
  /** The identity client's local-storage entries of a signed-in user. */
  storage: Record<string, string>;
}

export interface AccountOptions {
  username: string;
  email: string;
  groups?: string[];
}

const ORGANISER: AccountOptions = { username: 'organiser', email: 'organiser@example.test' };

/** One signed-in account for a whole test file: started before its tests, stopped after them. */
export function useSignedInServices(options?: AccountOptions): () => SignedInSession {
  let session: SignedInSession | undefined;
  // The services start slowly on a busy machine.
  beforeAll(async () => {
    session = await startServicesWithAccount(options);
  }, 180_000);
  afterAll(async () => {
    await session?.services.stop();
  });
  return () => session!;
}

/** The local services on free ports with one account, signed in. */
export async function startServicesWithAccount(options: AccountOptions = ORGANISER): Promise<SignedInSession> {
  const dataDir = newDataDir();
  const account = createAccount(dataDir, options);
  const services = await startServiceProcess(dataDir);
  const outcome = await signIn(userPool(services), account.username, account.password);
  if (outcome.kind !== 'signedIn') throw new Error('the new account asks for a new password');
  const username = outcome.user.getUsername();
  const prefix = `CognitoIdentityServiceProvider.${CLIENT_ID}`;
  const storage = {
    [`${prefix}.LastAuthUser`]: username,
    [`${prefix}.${username}.idToken`]: outcome.session.getIdToken().getJwtToken(),
    [`${prefix}.${username}.accessToken`]: outcome.session.getAccessToken().getJwtToken(),
    [`${prefix}.${username}.refreshToken`]: outcome.session.getRefreshToken().getToken(),
    [`${prefix}.${username}.clockDrift`]: '0',
  };
  return { services, username, userId: account.sub, storage };
}

/** Sends the page's identity requests to the test's identity service instead of the edition's port. */
export async function routeIdentity(page: Page, services: ServiceProcess): Promise<void> {
  await page.route(`${EDITION_IDENTITY_ORIGIN}/**`, async (route) => {
    const url = route.request().url().replace(EDITION_IDENTITY_ORIGIN + '/', services.identityUrl);
    try {
      await route.fulfill({ response: await route.fetch({ url }) });
    } catch (error) {
      console.log('IDENTITY ROUTE FAILED', url, error);
      await route.abort();
    }
  });
}

/**
 * Seeded rows moved from the anonymous event log into the signed-in user's own, the one a signed-in
 * page reads; the edition's part of the name stays.
 */
export function inUserDatabase(rows: EventLogRows, session: Pick<SignedInSession, 'userId'>): EventLogRows {
  if (!rows.databaseName.endsWith('-anonymous')) throw new Error(`${rows.databaseName} is not an anonymous event log`);
  return { ...rows, databaseName: rows.databaseName.replace(/anonymous$/, session.userId) };
}

export async function storeSession(page: Page, storage: Record<string, string>): Promise<void> {
  await page.evaluate((entries) => {
    for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
  }, storage);
}

/**
 * A signed-in tab on a page of a tournament stored in the user's event log: the application is
 * started once to write the log and the session, then the tournament's own address is opened.
 */
export async function openStoredTournament(
  app: Pick<BrowserApp, 'open'>,
  session: SignedInSession,
  seed: { tournamentId: string; rows: EventLogRows },
  path: string,
): Promise<Page> {
  const page = await app.open('/pel-components');
  await waitForStart(page);
  await routeIdentity(page, session.services);
  await storeSession(page, session.storage);
  await writeEventLog(page, inUserDatabase(seed.rows, session));
  await page.goto(page.url().replace('/pel-components', `/${seed.tournamentId}${path}`));
  return page;
}

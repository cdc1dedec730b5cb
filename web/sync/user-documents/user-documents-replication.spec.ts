// The user store against the real document server of the local services.
import { BehaviorSubject } from 'rxjs';

import { signedInUser, startServiceProcess, type ServiceProcess } from '../../../services/testing/service-process';
import { EDITION_DISPLAY_CONFIG, MEMORY_ADAPTER } from '../testing/memory-pouch';
import { PelDatabasePouch } from './pel-database-pouch';
import { UserDBService } from './user-db.service';

let services: ServiceProcess;
let alice: Awaited<ReturnType<typeof signedInUser>>;

beforeAll(async () => {
  services = await startServiceProcess();
  alice = await signedInUser(services, 'alice');
});

afterAll(async () => {
  await services?.stop();
});

/** One machine of the user: a local database and the replication with the document server. */
function machine(token = alice.accessToken) {
  return new UserDBService({
    sport: 'petanque',
    user$: new BehaviorSubject({ _id: alice.sub }),
    getAccessToken: async () => token,
    couchDbUrl: () => services.documentUrl,
    defaultDisplayConfig: () => EDITION_DISPLAY_CONFIG,
    adapter: MEMORY_ADAPTER,
  });
}

describe('UserDBService with the document server', () => {
  it('a theme saved on one machine reaches the server and a new machine of the same user loads it', async () => {
    const first = machine();
    await vi.waitFor(() => expect(first.userSettingsLoaded()).toBe(true), { timeout: 20_000 });
    await first.updateUserSettings((settings) => ({ ...settings, theme: 'dark' }));

    const server = new PelDatabasePouch(`${services.documentUrl}/userdb-${PelDatabasePouch.convertUserNameToHex(alice.sub)}`, {
      fetch: (url, options) =>
        fetch(url, { ...options, headers: { ...Object.fromEntries(new Headers(options?.headers)), Authorization: `Bearer ${alice.accessToken}` } }),
    });
    await vi.waitFor(async () => expect(await server.pouch.get('petanque-pel-user-settings')).toMatchObject({ theme: 'dark' }), {
      timeout: 20_000,
    });
    await first.close();
    // A new machine: nothing stored locally.
    await new PelDatabasePouch(`userdb-${alice.sub}`, { adapter: MEMORY_ADAPTER }).pouch.destroy();

    const second = machine();
    expect(second.userSettings().theme).toBe('system');
    await vi.waitFor(() => expect(second.userSettingsLoaded()).toBe(true), { timeout: 20_000 });
    expect(second.userSettings().theme).toBe('dark');
    await second.close();
  });

  it('a wrong token is refused and the settings stay unknown', async () => {
    await new PelDatabasePouch(`userdb-${alice.sub}`, { adapter: MEMORY_ADAPTER }).pouch.destroy();
    const refused = machine('not-a-token');
    await new Promise((resolve) => setTimeout(resolve, 1_500));
    expect(refused.userSettingsLoaded()).toBe(false);
    await refused.close();
  });
});

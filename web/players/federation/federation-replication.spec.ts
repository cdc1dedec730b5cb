// The federation copies against the real document server of the local services.
import { BehaviorSubject } from 'rxjs';

import { refreshedSession, signedInUser, startServiceProcess, type ServiceProcess } from '../../../services/testing/service-process';
import { MEMORY_ADAPTER, uniqueDatabaseName } from '../../sync/testing/memory-pouch';
import { PelDatabasePouch } from '../../sync/user-documents/pel-database-pouch';
import { ExternalPlayerDbService } from './external-player-db.service';

const WLMCA = 'playerdb-petanque-wlmca';
const TARVO = 'playerdb-petanque-tarvokimbe';

let services: ServiceProcess;
let memberToken: string;

beforeAll(async () => {
  services = await startServiceProcess();
  const alice = await signedInUser(services, 'alice');
  await fetch(`${services.backendUrl}/users/me/groups/wlmca`, {
    method: 'PUT',
    headers: { Authorization: alice.accessToken, 'Content-Type': 'application/json' },
    body: 'null',
  });
  memberToken = (await refreshedSession(alice.user, alice.session)).getAccessToken().getJwtToken();
});

afterAll(async () => {
  await services?.stop();
});

describe('ExternalPlayerDbService with the document server', () => {
  it("replicates the organisation's player database for a member; a database of another group stays empty", async () => {
    const available$ = new BehaviorSubject<string[]>(['local', WLMCA, TARVO]);
    const user$ = new BehaviorSubject<{ _id: string } | null>({ _id: uniqueDatabaseName('alice') });
    const requests: string[] = [];
    const external = new ExternalPlayerDbService({
      availablePlayerDBs$: available$,
      user$,
      getAccessToken: async () => memberToken,
      couchDbUrl: () => services.documentUrl,
      adapter: MEMORY_ADAPTER,
      fetch: (url, options) => {
        requests.push(`${url} ${new Headers(options?.headers).get('Authorization')?.slice(0, 7)}`);
        return fetch(url, options);
      },
    });
    const updates: string[] = [];
    external.update$.subscribe((name) => updates.push(name));
    try {
      await vi.waitFor(async () => expect(await external.getPlayers(WLMCA)).toHaveLength(2500), { timeout: 30_000, interval: 250 });
      const [first] = await external.getPlayers(WLMCA);
      expect(first).toMatchObject({ source: WLMCA, firstName: expect.any(String), lastName: expect.any(String) });
      expect(await external.getPlayers(TARVO)).toEqual([]);
      expect(updates).toEqual(expect.arrayContaining([WLMCA, TARVO]));
      expect(requests.every((line) => line.includes('ngsw-bypass=true') && line.endsWith('Bearer '))).toBe(true);

      // Signing out stops every replication; the copies stay stored for the next start.
      user$.next(null);
      await external.whenSettled();
      expect(await external.getPlayers(WLMCA)).toEqual([]);
      const kept = new PelDatabasePouch(WLMCA, { adapter: MEMORY_ADAPTER });
      expect((await kept.pouch.allDocs({ endkey: '_' })).rows).toHaveLength(2500);
    } finally {
      await external.close();
    }
  });
});

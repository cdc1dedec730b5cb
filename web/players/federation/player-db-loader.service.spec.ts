import { signal } from '@angular/core';
import { of, Subject } from 'rxjs';

import { UserSettingsService } from '../../sync/user-documents/user-settings.service';
import type { DBPlayer } from '../records/db-player';
import { LOCAL_SETTINGS, localPlayerDb, player } from '../testing/player-db-test-bed';
import { PlayerDbLoaderService } from './player-db-loader.service';

const WLMCA = 'playerdb-petanque-wlmca';
const TARVO = 'playerdb-petanque-tarvokimbe';
const ORGANIZATIONS = [
  { group: 'wlmca', playerDatabase: WLMCA },
  { group: 'tarvokimbe', playerDatabase: TARVO },
];

const record = (source: string, id: string, fields: Partial<DBPlayer> = {}): DBPlayer => ({
  _id: id,
  source,
  firstName: `First ${id}`,
  lastName: `Last ${id}`,
  categories: [],
  ...fields,
});

/** Federation copies held in memory; the replication itself is tested against the document server. */
class FederationCopiesInMemory {
  readonly update$ = new Subject<string>();
  /** Reads of one database, one per full load. */
  reads = 0;
  constructor(readonly records: Record<string, DBPlayer[]>) {}
  async getPlayers(name: string): Promise<DBPlayer[]> {
    if (name === WLMCA) this.reads++;
    return this.records[name] ?? [];
  }
}

const opened: { close(): Promise<void> | void }[] = [];
afterEach(async () => {
  for (const item of opened.splice(0).reverse()) await item.close();
});

async function loader(options: { enabled: string[]; records: Record<string, DBPlayer[]>; useExternalDatabase?: boolean; debounce?: number }) {
  const bed = await localPlayerDb();
  opened.push(bed);
  await bed.store.saveUserSettings({
    enabledPlayerDatabases: options.enabled,
    theme: 'system',
    localDatabaseSettings: { ...LOCAL_SETTINGS, useExternalDatabase: options.useExternalDatabase ?? true },
  });
  await vi.waitFor(() => expect(bed.store.userSettings().enabledPlayerDatabases).toEqual(options.enabled));
  const user = { _id: bed.userId, groups: ['wlmca', 'tarvokimbe'] };
  const settings = new UserSettingsService({
    store: bed.store,
    user: signal(user),
    user$: of(user),
    organizations: ORGANIZATIONS,
    supportedLanguages: [],
  });
  const external = new FederationCopiesInMemory(options.records);
  const service = new PlayerDbLoaderService({ external, local: bed.local, settings, organizations: ORGANIZATIONS, updateDebounceMs: options.debounce });
  opened.push(service);
  return { ...bed, service, external };
}

describe('PlayerDbLoaderService', () => {
  it('a linked federation record is listed once, as the local player, and local players come first whatever the order', async () => {
    const { service, local } = await loader({
      enabled: [TARVO, 'local', WLMCA],
      records: { [WLMCA]: [record(WLMCA, 'w1'), record(WLMCA, 'w2')], [TARVO]: [record(TARVO, 't1')] },
      useExternalDatabase: false,
    });
    await local.addPlayer(player('petanque-player-A', { firstName: 'Own', lastName: 'Name', refs: [{ source: WLMCA, _id: 'w1' }] }));
    const list = await service.load({ forceReload: true });
    expect(list.map((entry) => `${entry.source}:${entry._id}`)).toEqual(['local:petanque-player-A', `${TARVO}:t1`, `${WLMCA}:w2`]);
    expect(service.loadedExternalDatabases()).toEqual([WLMCA, TARVO]);
  });

  it('without local enabled, no record is removed for being linked', async () => {
    const { service, local } = await loader({ enabled: [WLMCA], records: { [WLMCA]: [record(WLMCA, 'w1')] } });
    await local.addPlayer(player('petanque-player-A', { lastName: 'A', refs: [{ source: WLMCA, _id: 'w1' }] }));
    expect((await service.load({ forceReload: true })).map((entry) => entry._id)).toEqual(['w1']);
  });

  it('takes the names and categories of the linked record over; an empty first name removes the local one', async () => {
    const { service, local, store } = await loader({
      enabled: ['local', WLMCA],
      records: { [WLMCA]: [record(WLMCA, 'w1', { firstName: '', lastName: 'Boule', categories: ['senior', 'men'] })] },
    });
    await local.addPlayer(player('petanque-player-A', { firstName: 'Old', lastName: 'Name', categories: ['men'], refs: [{ source: WLMCA, _id: 'w1' }] }));
    await service.load({ forceReload: true });
    await vi.waitFor(async () => {
      const [stored] = await store.getPlayers();
      expect(stored).toMatchObject({ lastName: 'Boule', categories: ['senior', 'men'] });
      expect(stored).not.toHaveProperty('firstName');
    });
  });

  it.each([
    { name: 'categories equal in another order', useExternalDatabase: true, categories: ['men', 'senior'] },
    { name: 'take-over switched off', useExternalDatabase: false, categories: ['men'] },
  ])('saves nothing with $name', async ({ useExternalDatabase, categories }) => {
    const { service, local, store } = await loader({
      enabled: ['local', WLMCA],
      records: { [WLMCA]: [record(WLMCA, 'w1', { firstName: 'Ada', lastName: 'B', categories: ['senior', 'men'] })] },
      useExternalDatabase,
    });
    await local.addPlayer(player('petanque-player-A', { firstName: useExternalDatabase ? 'Ada' : 'Other', lastName: 'B', categories, refs: [{ source: WLMCA, _id: 'w1' }] }));
    const save = vi.spyOn(store, 'savePlayer');
    await service.load({ forceReload: true });
    expect(save).not.toHaveBeenCalled();
  });

  it('a burst of replication events causes one load after the quiet time', async () => {
    const { service, external } = await loader({ enabled: [WLMCA], records: { [WLMCA]: [record(WLMCA, 'w1')] }, debounce: 600 });
    // Loads started by the store's own change feed settle first.
    let before = -1;
    while (before !== external.reads) {
      before = external.reads;
      await new Promise((resolve) => setTimeout(resolve, 400));
    }
    external.update$.next(WLMCA);
    await new Promise((resolve) => setTimeout(resolve, 300));
    external.update$.next(WLMCA);
    await new Promise((resolve) => setTimeout(resolve, 300));
    expect(external.reads).toBe(before);
    await vi.waitFor(() => expect(external.reads).toBe(before + 1));
    await new Promise((resolve) => setTimeout(resolve, 800));
    expect(external.reads).toBe(before + 1);
  });

  it('look-ups: local players by id, federation records by source, the local database only with a desired database', async () => {
    const { service, local } = await loader({ enabled: ['local', WLMCA], records: { [WLMCA]: [record(WLMCA, 'w1')] }, useExternalDatabase: false });
    await local.addPlayer(player('petanque-player-A', { lastName: 'A', refs: [{ source: WLMCA, _id: 'w1' }] }));
    await service.load({ forceReload: true });
    expect(service.getPlayer(WLMCA, 'w1')?._id).toBe('w1');
    expect(service.getExternalPlayer('petanque-player-A', 'local', WLMCA)?._id).toBe('w1');
    expect(() => service.getExternalPlayer('petanque-player-A', 'local')).toThrow('without specifying `desiredDB`');
    expect(service.getLocalPlayerByRefs([{ source: 'x', _id: 'y' }, { source: WLMCA, _id: 'w1' }])?._id).toBe('petanque-player-A');
  });
});

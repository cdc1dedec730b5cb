import { IDBFactory as FakeIDBFactory } from 'fake-indexeddb';

import { listIndexedDbs } from './indexed-db-listing';

function createDatabase(factory: IDBFactory, name: string, stores: Record<string, number>): Promise<void> {
  return new Promise((resolve, reject) => {
    const request = factory.open(name, 3);
    request.onupgradeneeded = () => {
      for (const [store, count] of Object.entries(stores)) {
        const objectStore = request.result.createObjectStore(store, { autoIncrement: true });
        for (let i = 0; i < count; i++) objectStore.add({ i });
      }
    };
    request.onsuccess = () => {
      request.result.close();
      resolve();
    };
    request.onerror = () => reject(request.error);
  });
}

describe('listIndexedDbs', () => {
  it('counts the records of every store, stores sorted by name', async () => {
    const factory = new FakeIDBFactory() as unknown as IDBFactory;
    await createDatabase(factory, 'pel-logs', { logs: 3 });
    await createDatabase(factory, 'pel-database-u1', { tournamentTransactions: 2, tournamentMeta: 1 });
    const listing = await listIndexedDbs(factory);
    expect(listing?.sort((a, b) => a.name.localeCompare(b.name))).toEqual([
      { name: 'pel-database-u1', version: 3, stores: [{ name: 'tournamentMeta', count: 1 }, { name: 'tournamentTransactions', count: 2 }] },
      { name: 'pel-logs', version: 3, stores: [{ name: 'logs', count: 3 }] },
    ]);
  });

  it('gives a database that does not answer in time an error instead of stores', async () => {
    vi.useFakeTimers();
    const silent = {
      databases: async () => [{ name: 'stuck', version: 2 }],
      open: () => ({}) as IDBOpenDBRequest,
    } as unknown as IDBFactory;
    const listing = listIndexedDbs(silent);
    await vi.advanceTimersByTimeAsync(3_000);
    await expect(listing).resolves.toEqual([{ name: 'stuck', version: 2, stores: [], error: 'timed out after 3000ms' }]);
    vi.useRealTimers();
  });

  it('never creates a listed database that is gone by the time it is opened', async () => {
    const factory = new FakeIDBFactory() as unknown as IDBFactory;
    const vanished = Object.assign(Object.create(factory) as IDBFactory, {
      databases: async () => [{ name: 'gone', version: 1 }],
      open: (name: string) => factory.open(name),
    });
    const [info] = (await listIndexedDbs(vanished))!;
    expect(info).toMatchObject({ name: 'gone', stores: [], error: 'Database gone does not exist' });
    expect(await factory.databases()).toEqual([]);
  });

  it('is absent where the browser cannot list its databases', async () => {
    expect(await listIndexedDbs({} as IDBFactory)).toBeUndefined();
    expect(await listIndexedDbs(undefined)).toBeUndefined();
  });
});

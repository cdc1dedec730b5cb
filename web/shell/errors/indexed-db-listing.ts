import { withinTime } from '../timing/within-time';

export interface IndexedDbStoreInfo {
  name: string;
  count: number;
}

export interface IndexedDbInfo {
  name: string;
  version: number | undefined;
  stores: IndexedDbStoreInfo[];
  error?: string;
}

export const DATABASE_READ_LIMIT_MS = 3_000;

function request<T>(req: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error ?? new Error('Request failed'));
  });
}

function open(factory: IDBFactory, name: string): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    const req = factory.open(name);
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error ?? new Error(`Could not open ${name}`));
    // The listing must never create or upgrade a database of the application.
    req.onupgradeneeded = () => {
      req.transaction?.abort();
      reject(new Error(`Database ${name} does not exist`));
    };
  });
}

async function countStores(factory: IDBFactory, name: string): Promise<IndexedDbStoreInfo[]> {
  const database = await open(factory, name);
  try {
    const names = [...database.objectStoreNames].sort();
    if (names.length === 0) return [];
    const transaction = database.transaction(names, 'readonly');
    return await Promise.all(names.map(async (store) => ({ name: store, count: await request(transaction.objectStore(store).count()) })));
  } finally {
    database.close();
  }
}

/** Every named database of the origin with its stores' record counts; undefined where the browser cannot list them. */
export async function listIndexedDbs(
  factory: IDBFactory | undefined = globalThis.indexedDB,
  limitMs: number = DATABASE_READ_LIMIT_MS,
): Promise<IndexedDbInfo[] | undefined> {
  if (typeof factory?.databases !== 'function') return undefined;
  let databases: IDBDatabaseInfo[];
  try {
    databases = await factory.databases();
  } catch {
    return undefined;
  }
  const listed = databases.filter((info): info is IDBDatabaseInfo & { name: string } => !!info.name);
  return Promise.all(
    listed.map(async ({ name, version }): Promise<IndexedDbInfo> => {
      try {
        return { name, version, stores: await withinTime(countStores(factory, name), limitMs, () => {
          throw new Error(`timed out after ${limitMs}ms`);
        }) };
      } catch (error) {
        return { name, version, stores: [], error: error instanceof Error ? error.message : String(error) };
      }
    }),
  );
}

import { newZip } from '../export/new-zip';

/** The records of every store of one database, by store name. */
export type DatabaseContent = Record<string, unknown[]>;

export interface DatabaseDump {
  /** Databases read, in the platform's order. */
  databases: { name: string; content: DatabaseContent }[];
  /** Databases that could not be read, with the reason; the others are kept. */
  failures: { name: string; error: string }[];
}

type Factory = Pick<IDBFactory, 'open' | 'databases'>;

function request<T>(open: () => IDBOpenDBRequest, onUpgrade?: (request: IDBOpenDBRequest) => void): Promise<T> {
  return new Promise((resolve, reject) => {
    const pending = open();
    pending.onsuccess = () => resolve(pending.result as T);
    pending.onerror = () => reject(pending.error);
    if (onUpgrade) pending.onupgradeneeded = () => onUpgrade(pending);
  });
}

/** Fails with "Database does not exist" when opening would create the database; the upgrade is aborted. */
async function checkExists(factory: Factory, name: string): Promise<void> {
  let missing = false;
  try {
    const database = await request<IDBDatabase>(
      () => factory.open(name),
      (pending) => {
        missing = true;
        pending.transaction?.abort();
      },
    );
    database.close();
  } catch {
    // An error while opening counts as existing; only a requested creation means missing.
  }
  if (missing) throw new Error('Database does not exist');
}

async function readDatabase(factory: Factory, name: string): Promise<DatabaseContent> {
  await checkExists(factory, name);
  let database: IDBDatabase;
  try {
    database = await request<IDBDatabase>(() => factory.open(name));
  } catch {
    throw new Error('Could not open the database');
  }
  try {
    const stores = [...database.objectStoreNames];
    if (stores.length === 0) return {};
    return await new Promise<DatabaseContent>((resolve, reject) => {
      const content: DatabaseContent = Object.fromEntries(stores.map((store) => [store, []]));
      const transaction = database.transaction(stores, 'readonly');
      transaction.onerror = () => reject(new Error('Transaction error'));
      transaction.oncomplete = () => resolve(content);
      for (const store of stores) {
        const cursor = transaction.objectStore(store).openCursor();
        cursor.onsuccess = () => {
          if (!cursor.result) return;
          content[store]!.push(cursor.result.value);
          cursor.result.continue();
        };
      }
    });
  } finally {
    database.close();
  }
}

/** Reads every indexed database of the origin; one that fails is reported and the others are kept. */
export async function dumpDatabases(factory: Factory): Promise<DatabaseDump> {
  const dump: DatabaseDump = { databases: [], failures: [] };
  for (const { name } of await factory.databases()) {
    if (!name) continue;
    try {
      dump.databases.push({ name, content: await readDatabase(factory, name) });
    } catch (error) {
      console.error('Failed to dump database:', name, error);
      dump.failures.push({ name, error: error instanceof Error ? error.message : String(error) });
    }
  }
  return dump;
}

/** One entry `<database>-<store>.json` per store of every database read. */
export async function databaseDumpZip(dump: DatabaseDump): Promise<Blob> {
  const zip = await newZip();
  for (const { name, content } of dump.databases) {
    for (const [store, records] of Object.entries(content)) zip.file(`${name}-${store}.json`, JSON.stringify(records));
  }
  return zip.generateAsync({ type: 'blob', compression: 'DEFLATE' });
}

/** "yyyy-MM-dd-shufflon-<kind>.zip" of the given day, zero-padded. */
export function debugDownloadName(kind: 'logs' | 'dump', day: Date): string {
  const pad = (value: number) => String(value).padStart(2, '0');
  return `${day.getFullYear()}-${pad(day.getMonth() + 1)}-${pad(day.getDate())}-shufflon-${kind}.zip`;
}

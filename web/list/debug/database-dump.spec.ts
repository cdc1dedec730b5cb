import 'fake-indexeddb/auto';
import JSZip from 'jszip';

import { databaseDumpZip, debugDownloadName, dumpDatabases } from './database-dump';

function createDatabase(name: string, records: Record<string, object[]>): Promise<void> {
  return new Promise((resolve, reject) => {
    const open = indexedDB.open(name, 1);
    open.onupgradeneeded = () => {
      for (const [store, rows] of Object.entries(records)) {
        const objects = open.result.createObjectStore(store, { autoIncrement: true });
        for (const row of rows) objects.add(row);
      }
    };
    open.onsuccess = () => {
      open.result.close();
      resolve();
    };
    open.onerror = () => reject(open.error);
  });
}

/** The platform's factory, except that one database cannot be opened (a broken file). */
function factoryFailingOn(broken: string) {
  return {
    databases: () => indexedDB.databases(),
    open: (name: string, version?: number) => {
      if (name !== broken) return indexedDB.open(name, version);
      const failing = indexedDB.open(`${name}-${Date.now()}`, 1);
      failing.onupgradeneeded = () => failing.transaction!.abort();
      return failing;
    },
  };
}

describe('database dump', () => {
  it('a database that cannot be read is reported and the others stay in the archive', async () => {
    await createDatabase('event-log', { transactions: [{ number: 0 }, { number: 1 }], meta: [{ id: 't1' }] });
    await createDatabase('broken', { rows: [{ a: 1 }] });
    const errors = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const dump = await dumpDatabases(factoryFailingOn('broken'));
    errors.mockRestore();

    expect(dump.failures.map((failure) => failure.name)).toEqual(['broken']);
    expect(dump.databases.map((database) => database.name)).toContain('event-log');
    const zip = await JSZip.loadAsync(await (await databaseDumpZip(dump)).arrayBuffer());
    expect(Object.keys(zip.files).sort()).toEqual(expect.arrayContaining(['event-log-meta.json', 'event-log-transactions.json']));
    expect(JSON.parse(await zip.file('event-log-transactions.json')!.async('string'))).toEqual([{ number: 0 }, { number: 1 }]);
    expect(Object.keys(zip.files).some((file) => file.startsWith('broken-'))).toBe(false);
  });

  it('names the downloads by the zero-padded day', () => {
    const day = new Date(2026, 1, 3);
    expect([debugDownloadName('logs', day), debugDownloadName('dump', day)]).toEqual(['2026-02-03-shufflon-logs.zip', '2026-02-03-shufflon-dump.zip']);
  });
});

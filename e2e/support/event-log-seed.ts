import type { Page } from 'playwright-core';

import type { EventLogRows } from './engine-seed';

/**
 * Writes event-log rows into the page's database, creating its tables the way the application's
 * database layer declares them when the page has not made them yet.
 */
export async function writeEventLog(page: Page, rows: EventLogRows): Promise<void> {
  await page.evaluate(
    ({ databaseName, tournamentMeta, tournamentTransactions }) =>
      new Promise<void>((resolve, reject) => {
        // The database layer stores its schema version 1 as version 10.
        const request = indexedDB.open(databaseName, 10);
        request.onupgradeneeded = () => {
          const db = request.result;
          if (!db.objectStoreNames.contains('tournamentMeta')) db.createObjectStore('tournamentMeta', { keyPath: '_id' });
          if (!db.objectStoreNames.contains('tournamentTransactions')) {
            const store = db.createObjectStore('tournamentTransactions', { keyPath: '_id' });
            store.createIndex('[tournamentId+sync.deleted+number]', ['tournamentId', 'sync.deleted', 'number']);
          }
        };
        request.onerror = () => reject(request.error);
        request.onsuccess = () => {
          const db = request.result;
          const tx = db.transaction(['tournamentMeta', 'tournamentTransactions'], 'readwrite');
          for (const row of tournamentMeta) tx.objectStore('tournamentMeta').put(row);
          for (const row of tournamentTransactions) tx.objectStore('tournamentTransactions').put(row);
          tx.oncomplete = () => {
            db.close();
            resolve();
          };
          tx.onerror = () => reject(tx.error);
        };
      }),
    rows,
  );
}

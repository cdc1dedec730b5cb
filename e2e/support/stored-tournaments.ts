// Tournaments built through the engine in Node and written into a page's event-log database, as
// an earlier session of the program would have left them.
import type { Page } from 'playwright-core';

import { StandingsCalculator } from '../../web/management/standings';
import { TournamentManager } from '../../web/management/tournament-manager';
import { generateId, TournamentDatabase, type StoredTransaction, type Transaction } from '../../web/store';
import type { TournamentMeta } from '../../web/store/event-log';
import { PersistenceService } from '../../web/store/persistence/persistence-service';

export interface StoredTournament {
  meta: TournamentMeta;
  transactions: StoredTransaction[];
}

/** A planned tournament with a name and a start date, stored with its list row. */
export async function storedTournament(
  name: string,
  startTime: string,
  options: { brokenChain?: boolean; tournamentId?: string } = {},
): Promise<StoredTournament> {
  const tid = options.tournamentId ?? generateId();
  const persistence = new PersistenceService(new TournamentDatabase(tid, false), { manualMode: true, standings: StandingsCalculator });
  const manager = new TournamentManager(tid, persistence);
  await manager.createTournament('petanque', { name, startTime });
  const transactions: Transaction[] = persistence.createTransaction();
  const snapshot = manager.getSnapshot('e2e', 'petanque');
  const last = transactions.at(-1)!;
  const meta: TournamentMeta = {
    ...manager.getMeta('petanque'),
    lastTransactionNumber: snapshot.transactionNumber,
    lastTransactionId: snapshot.transactionInternalId,
    syncError: options.brokenChain
      ? { tournamentId: tid, errorDetail: 'broken', lastValidTransactionId: last.internalId, lastValidTransactionNumber: last.number }
      : null,
  } as TournamentMeta;
  return {
    meta,
    transactions: transactions.map((transaction) => ({
      ...transaction,
      _rev: '1-e2e',
      sync: { timestamp: transaction.timestamp, deleted: 0, userId: 'e2e', machineId: 'e2e' },
    })),
  };
}

/** Writes the tournaments into the user's event-log database (opened by the page already) and reloads. */
export async function storeInPage(page: Page, userId: string, tournaments: StoredTournament[]): Promise<void> {
  const payload = JSON.parse(JSON.stringify(tournaments)) as StoredTournament[];
  await page.evaluate(
    async ({ name, tournaments }) => {
      const database = await new Promise<IDBDatabase>((done, fail) => {
        const request = indexedDB.open(name);
        request.onsuccess = () => done(request.result);
        request.onerror = () => fail(request.error);
      });
      const transaction = database.transaction(['tournamentMeta', 'tournamentTransactions'], 'readwrite');
      for (const { meta, transactions } of tournaments) {
        const row = meta as unknown as Record<string, unknown>;
        for (const key of ['startTime', 'endTime', 'createdAt', 'updatedAt']) {
          if (typeof row[key] === 'string') row[key] = new Date(row[key] as string);
        }
        transaction.objectStore('tournamentMeta').put(row);
        for (const stored of transactions) transaction.objectStore('tournamentTransactions').put(stored);
      }
      await new Promise<void>((done, fail) => {
        transaction.oncomplete = () => done();
        transaction.onerror = () => fail(transaction.error);
      });
      database.close();
    },
    { name: `pel-database-petanque-${userId}`, tournaments: payload },
  );
  await page.reload();
}

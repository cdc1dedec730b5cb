import Dexie, { type Table } from 'dexie';

import type { StoredTransaction } from '../transactions/transaction';
import type { TournamentMeta } from './tournament-meta';

/** A tournament's transactions by deletion flag and number: its live chain is one range of it. */
export const CHAIN_INDEX = '[tournamentId+sync.deleted+number]';

export class EventLogDatabase extends Dexie {
  tournamentMeta!: Table<TournamentMeta, string>;
  tournamentTransactions!: Table<StoredTransaction, string>;

  constructor(name: string, indexedDb?: EventLogIndexedDb) {
    super(name, indexedDb);
    this.version(1).stores({
      tournamentMeta: '&_id',
      tournamentTransactions: `&_id,${CHAIN_INDEX}`,
    });
  }
}

/** The indexed database to use instead of the window's: two machines simulated in one process. */
export interface EventLogIndexedDb {
  indexedDB: IDBFactory;
  IDBKeyRange: typeof IDBKeyRange;
}

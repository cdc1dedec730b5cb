import memoryAdapter from 'pouchdb-adapter-memory';

import { BehaviorSubject } from 'rxjs';

import type { PelDisplayConfig } from '../../display/config';
import { PelDatabasePouch } from '../user-documents/pel-database-pouch';
import { PouchDB } from '../user-documents/pouchdb';
import type { PouchDatabase } from '../user-documents/pouchdb-api';
import { UserDBService, type UserDBDeps } from '../user-documents/user-db.service';

// Node has no indexed database PouchDB's adapter accepts; tests keep their documents in memory.
PouchDB.plugin(memoryAdapter);

export const MEMORY_ADAPTER = 'memory';

let counter = 0;

/** A fresh database name per call, so that tests never share documents. */
export function uniqueDatabaseName(base: string): string {
  return `${base}-${Date.now()}-${++counter}`;
}

export const EDITION_DISPLAY_CONFIG = { _id: 'pel-display-config', screens: [] } as unknown as PelDisplayConfig;

/**
 * Stands in for the document server: in-memory databases by name, reached directly instead of
 * over HTTP. `holdPull` keeps the replication waiting until `releasePull` is called.
 */
export class MemoryDocumentServer {
  readonly databases = new Map<string, PelDatabasePouch>();
  private release: () => void = () => undefined;
  private gate: Promise<void> = Promise.resolve();

  database(name: string): PelDatabasePouch {
    let database = this.databases.get(name);
    if (!database) {
      database = new PelDatabasePouch(uniqueDatabaseName(name), { adapter: MEMORY_ADAPTER });
      this.databases.set(name, database);
    }
    return database;
  }

  holdPull(): void {
    this.gate = new Promise((resolve) => (this.release = resolve));
  }

  releasePull(): void {
    this.release();
  }

  open = (name: string): PelDatabasePouch => {
    const database = this.database(name);
    // Replication asks both databases for their ids before it moves anything.
    const pouch = database.pouch as PouchDatabase & { id(): Promise<string> };
    const id = pouch.id.bind(pouch);
    const gate = this.gate;
    pouch.id = async () => {
      await gate;
      return id();
    };
    return database;
  };
}


/** A user store on the in-memory document server; `signIn` signs its user in. */
export function openUserStore(settings: { sport?: string; server?: MemoryDocumentServer; userId?: string } = {}) {
  const server = settings.server ?? new MemoryDocumentServer();
  const user$ = new BehaviorSubject<{ _id: string } | null>(null);
  const deps: UserDBDeps = {
    sport: settings.sport ?? 'petanque',
    user$,
    getAccessToken: async () => 'token',
    couchDbUrl: () => 'http://127.0.0.1:1',
    defaultDisplayConfig: () => EDITION_DISPLAY_CONFIG,
    adapter: MEMORY_ADAPTER,
    openRemote: server.open,
  };
  const store = new UserDBService(deps);
  const userId = settings.userId ?? uniqueDatabaseName('user');
  return { store, server, user$, userId, signIn: () => user$.next({ _id: userId }) };
}


import { Subject, combineLatest, type Observable, type Subscription } from 'rxjs';

import { Logger } from '../../shell/logging';
import { documentServerFetch } from '../../sync/user-documents/document-server-fetch';
import { PelDatabasePouch } from '../../sync/user-documents/pel-database-pouch';
import type { PouchReplication } from '../../sync/user-documents/pouchdb-api';
import type { DBPlayer } from '../records/db-player';

export interface ExternalPlayerDbDeps {
  /** `local` and the federation databases the user may use. */
  availablePlayerDBs$: Observable<string[]>;
  user$: Observable<{ _id: string } | null | undefined>;
  /** Asked anew for every request to the document server. */
  getAccessToken(): Promise<string>;
  couchDbUrl(): string;
  /** Local database adapter; the indexed database unless a test asks for another. */
  adapter?: string;
  fetch?: typeof globalThis.fetch;
}

interface ActiveDatabase {
  copy: PelDatabasePouch;
  replication: PouchReplication;
}

/** Keeps a local copy of every federation player database the user may read, replicated one way. */
export class ExternalPlayerDbService {
  /** A database name whose copy may have changed. */
  readonly update$ = new Subject<string>();

  private readonly log = Logger.get('ExternalPlayerDbService');
  private readonly active = new Map<string, ActiveDatabase>();
  private readonly subscription: Subscription;
  private restarting: Promise<void> = Promise.resolve();

  constructor(private readonly deps: ExternalPlayerDbDeps) {
    this.subscription = combineLatest([deps.availablePlayerDBs$, deps.user$]).subscribe(([available, user]) => {
      const wanted = user ? available.filter((name) => name !== 'local') : [];
      this.restarting = this.restarting.then(() => this.initializeDBs(wanted));
    });
  }

  /** Every record of the local copy, design documents left out; empty when it is not active or unreadable. */
  async getPlayers(name: string): Promise<DBPlayer[]> {
    const database = this.active.get(name);
    if (!database) {
      this.log.warn(`${name} database not found`);
      return [];
    }
    try {
      const [below, above] = await Promise.all([
        database.copy.pouch.allDocs<DBPlayer>({ endkey: '_', include_docs: true }),
        database.copy.pouch.allDocs<DBPlayer>({ startkey: '_\uffff', include_docs: true }),
      ]);
      return [...below.rows, ...above.rows].flatMap((row) => (row.doc ? [row.doc as DBPlayer] : []));
    } catch (error) {
      this.log.error(`${name} getPlayers error`, error);
      return [];
    }
  }

  /** The replications have settled (tests and shutdown). */
  whenSettled(): Promise<void> {
    return this.restarting;
  }

  async close(): Promise<void> {
    this.subscription.unsubscribe();
    await this.restarting;
    await this.stopAll();
  }

  private async initializeDBs(wanted: string[]): Promise<void> {
    this.log.trace(`initializeDBs(${wanted.join(', ')})`);
    if (wanted.length === this.active.size && wanted.every((name) => this.active.has(name))) return;
    try {
      await this.stopAll();
      for (const name of wanted) this.start(name);
      for (const name of wanted) this.update$.next(name);
    } catch (error) {
      this.log.error(`Error initializing DBs: ${error}`);
    }
  }

  private start(name: string): void {
    const copy = new PelDatabasePouch(name, { adapter: this.deps.adapter });
    const remote = new PelDatabasePouch(`${this.deps.couchDbUrl()}/${name}`, {
      fetch: documentServerFetch(() => this.deps.getAccessToken(), this.deps.fetch),
    });
    // Readers may not write to a federation database, so the checkpoint is kept on the local copy only.
    const replication = copy.pouch.replicate.from(remote.pouch, { live: true, retry: true, checkpoint: 'target' });
    replication
      .on('change', () => this.log.debug(`${name} replication change`))
      .on('paused', () => {
        this.log.debug(`${name} replication paused`);
        this.update$.next(name);
      })
      .on('active', () => this.log.debug(`${name} replication resumed`))
      .on('denied', (event) => this.log.error(`${name} replication denied`, event))
      .on('complete', () => this.log.debug(`${name} replication complete`))
      .on('error', (event) => this.log.error(`${name} replication error`, event));
    this.active.set(name, { copy, replication });
  }

  private async stopAll(): Promise<void> {
    const stopping = [...this.active.values()];
    this.active.clear();
    for (const { copy, replication } of stopping) {
      replication.cancel();
      await copy.close();
    }
  }
}

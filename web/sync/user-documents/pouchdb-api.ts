/** The members of the PouchDB API this application uses. */

export interface PouchResponse {
  ok: boolean;
  id: string;
  rev: string;
}

export interface PouchDocumentMeta {
  _id: string;
  _rev: string;
  _conflicts?: string[];
  _attachments?: Record<string, unknown>;
}

export interface PouchGetOptions {
  conflicts?: boolean;
  rev?: string;
  attachments?: boolean;
  /** Adds `_revisions`, the revision's ancestry. */
  revs?: boolean;
}

export interface PouchAllDocsOptions {
  startkey?: string;
  endkey?: string;
  include_docs?: boolean;
  conflicts?: boolean;
}

export interface PouchAllDocsResult<T> {
  rows: { id: string; doc?: T & PouchDocumentMeta }[];
}

/** A running change feed or replication: events, and cancel to stop it. */
export interface PouchEmitter<Self> {
  on(event: string, handler: (...values: any[]) => void): Self;
  cancel(): void;
}

export type PouchChanges = PouchEmitter<PouchChanges>;

export interface PouchReplication extends PouchEmitter<PouchReplication>, PromiseLike<unknown> {}

/** A two-way replication; its pull half is the one that brings the server's documents. */
export interface PouchSync extends PouchEmitter<PouchSync> {
  readonly pull: PouchReplication;
  readonly push: PouchReplication;
}

export interface PouchDatabase {
  readonly name: string;
  get<T = object>(id: string, options?: PouchGetOptions): Promise<T & PouchDocumentMeta>;
  put(document: object): Promise<PouchResponse>;
  remove(id: string, rev: string): Promise<PouchResponse>;
  bulkDocs(documents: object[], options?: { new_edits?: boolean }): Promise<unknown[]>;
  allDocs<T = object>(options: PouchAllDocsOptions): Promise<PouchAllDocsResult<T>>;
  changes(options: { since: 'now' | number; live: boolean; include_docs: boolean }): PouchChanges;
  sync(remote: PouchDatabase, options: { live: boolean; retry: boolean }): PouchSync;
  readonly replicate: {
    to(target: PouchDatabase, options?: { live?: boolean; retry?: boolean }): PouchReplication;
    from(source: PouchDatabase, options?: { live?: boolean; retry?: boolean; checkpoint?: 'source' | 'target' | false }): PouchReplication;
  };
  close(): Promise<void>;
  destroy(): Promise<void>;
}

export interface PouchDatabaseConfiguration {
  adapter?: string;
  auto_compaction?: boolean;
  fetch?: (url: string | Request, options?: RequestInit) => Promise<Response>;
}

export interface PouchStatic {
  new (name: string, options?: PouchDatabaseConfiguration): PouchDatabase;
  plugin(plugin: unknown): PouchStatic;
}

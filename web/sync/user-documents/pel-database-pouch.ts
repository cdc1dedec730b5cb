import { Logger } from '../../shell/logging';
import { PouchDB } from './pouchdb';
import type { PouchDatabase, PouchDocumentMeta, PouchResponse } from './pouchdb-api';

const MAX_CONFLICT_RETRIES = 3;

/** The members every stored document carries. */
export interface StoredDocument {
  _id: string;
  _rev?: string;
  _conflicts?: string[];
  _attachments?: Record<string, unknown>;
}

export interface PelDatabaseOptions {
  /** Where the documents live; the indexed database unless a test asks for another adapter. */
  adapter?: string;
  /** Requests of a remote database go through this (adds the bearer token). */
  fetch?: (url: string | Request, options?: RequestInit) => Promise<Response>;
}

interface PouchError {
  status?: number;
  name?: string;
}

/** A document database (local, or remote by address) with the writes the stores share. */
export class PelDatabasePouch {
  readonly pouch: PouchDatabase;
  private readonly log = Logger.get('PelDatabasePouch');

  constructor(
    readonly name: string,
    options: PelDatabaseOptions = {},
  ) {
    const remote = /^https?:\/\//.test(name);
    this.pouch = new PouchDB(name, {
      ...(remote ? {} : { adapter: options.adapter ?? 'idb', auto_compaction: true }),
      ...(options.fetch ? { fetch: options.fetch } : {}),
    });
  }

  /** True for an error answer of the database: it carries a status (404 not found, 409 conflict …). */
  static isPouchDBError(value: unknown): value is PouchError {
    return typeof value === 'object' && value !== null && !!(value as PouchError).status;
  }

  /** The per-user database convention: each character's code in lower-case hexadecimal, joined. */
  static convertUserNameToHex(name: string): string {
    return Array.from({ length: name.length }, (_, index) => name.charCodeAt(index).toString(16)).join('');
  }

  /**
   * Writes the document under the id on top of the current revision. A conflict drops the
   * revision and tries again, so the last writer wins within four writes.
   */
  async upsert<T extends object>(id: string, document: T, tryCount = 0): Promise<PouchResponse> {
    const record = { ...document, _id: id } as T & StoredDocument;
    if (!record._rev) {
      const current = await this.currentRevision(id);
      if (current) record._rev = current;
    }
    try {
      return await this.pouch.put(record);
    } catch (error) {
      if (!isConflict(error) || tryCount >= MAX_CONFLICT_RETRIES) throw error;
      this.log.warn('Document write conflict, retrying', id, tryCount);
      const { _rev: _dropped, ...withoutRevision } = record;
      return this.upsert(id, withoutRevision, tryCount + 1);
    }
  }

  /**
   * Applies the change to the document as stored now and writes it on that revision. A conflict means
   * another write came first: the change is applied again to that one, so neither is lost.
   */
  async update<T extends object>(id: string, change: (current: Record<string, unknown> | undefined) => T, tryCount = 0): Promise<PouchResponse> {
    const current = await this.pouch.get<Record<string, unknown>>(id).catch((error: unknown) => {
      if (PelDatabasePouch.isPouchDBError(error) && error.status === 404) return undefined;
      throw error;
    });
    const record = { ...change(current), _id: id, ...(current ? { _rev: current._rev } : {}) };
    try {
      return await this.pouch.put(record);
    } catch (error) {
      if (!isConflict(error) || tryCount >= MAX_CONFLICT_RETRIES) throw error;
      this.log.warn('Document write conflict, applying the change again', id, tryCount);
      return this.update(id, change, tryCount + 1);
    }
  }

  /** Removes the document; one that cannot be read is left alone. */
  async removeById(id: string): Promise<void> {
    let document: PouchDocumentMeta;
    try {
      document = await this.pouch.get(id);
    } catch {
      return;
    }
    await this.pouch.remove(document._id, document._rev);
  }

  /** Every document whose id begins with the prefix, in id order. */
  async allDocsWithPrefix<T extends object>(
    prefix: string,
    { conflicts = false }: { conflicts?: boolean } = {},
  ): Promise<(T & StoredDocument)[]> {
    const result = await this.pouch.allDocs<T>({
      startkey: prefix,
      endkey: `${prefix}\uffff`,
      include_docs: true,
      conflicts,
    });
    return result.rows.flatMap((row) => (row.doc ? [row.doc as T & StoredDocument] : []));
  }

  close(): Promise<void> {
    return this.pouch.close();
  }

  private async currentRevision(id: string): Promise<string | undefined> {
    try {
      return (await this.pouch.get(id))._rev;
    } catch (error) {
      if (PelDatabasePouch.isPouchDBError(error) && error.status === 404) return undefined;
      throw error;
    }
  }
}

function isConflict(error: unknown): boolean {
  return PelDatabasePouch.isPouchDBError(error) && (error.name === 'conflict' || error.status === 409);
}

import { existsSync, readdirSync, readFileSync, statfsSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import { basename, join } from 'node:path';
import type { PouchAdapters } from './write-coalescing.js';
import { cutWritesIn } from './write-ahead-log.js';

type Callback = (error?: unknown, ...results: unknown[]) => void;

interface NativeStore {
  location: string;
  _put(key: unknown, value: unknown, options: unknown, callback: Callback): void;
  _del(key: unknown, options: unknown, callback: Callback): void;
  _batch(operations: unknown, options: unknown, callback: Callback): void;
}

type LevelDown = ((location: string) => NativeStore) & { destroy?: unknown; repair?: unknown };

/** A database object as PouchDB makes it; `__dbCacheMap` is where the server middleware keeps the open ones. */
interface Database {
  name: string;
  constructor: { __dbCacheMap?: Map<string, unknown> };
  close(): Promise<void>;
  once(event: 'closed', listener: () => void): void;
}

interface AdapterOptions {
  name: string;
  db?: LevelDown;
}

type Adapter = ((this: Database, options: AdapterOptions, callback: Callback) => void) & { valid(): boolean; use_prefix?: boolean };

const require = createRequire(import.meta.url);
const leveldown = require('leveldown') as LevelDown;

/** An error the client may show and retry on, naming no file of the server. */
function clientError(error: unknown, { opening }: { opening: boolean }): Error {
  const message = error instanceof Error ? error.message : String(error);
  const status = /No space left|Disk quota/i.test(message) ? 503 : 500;
  let reason = opening ? 'The database cannot be opened' : 'Not stored: the disk could not be written';
  if (status === 503) reason = 'Not stored: the disk is full';
  else if (opening && /Corruption/i.test(message)) reason = 'The database is damaged and cannot be opened';
  return Object.assign(new Error(reason), { name: status === 503 ? 'unavailable' : 'internal', status });
}

const isStoreFailure = (error: unknown) => error instanceof Error && /^(IO error|Corruption)/.test(error.message);

/** Whether the disk has room to open the database anew: its write-ahead log becomes a table then. */
function hasRoomToReopen(location: string): boolean {
  try {
    const logs = readdirSync(location).filter((name) => name.endsWith('.log'));
    const needed = logs.reduce((sum, name) => sum + statSync(join(location, name)).size, 0) + 1024 * 1024;
    const { bavail, bsize } = statfsSync(location);
    return bavail * bsize >= needed;
  } catch {
    return false;
  }
}

/**
 * LevelDB writes each document batch to its write-ahead log. A write the disk takes only in part leaves
 * a torn record there, and LevelDB would append the next writes after it; when the database is opened
 * again, the records behind the torn one are dropped, acknowledged ones included. So after a failed
 * write the database takes no more writes but goes on serving reads; once the disk has room again, the
 * next write closes it (and is refused) and the request after opens it anew: opening drops only the
 * torn record and starts a fresh log. A database that cannot be opened (damaged files, a full disk) is
 * not kept either, so that each request tries again and the others are unaffected. What LevelDB drops
 * while it opens a database is written to the services' log.
 */
export function recoverFromStoreFailures(pouch: PouchAdapters): void {
  const adapter = pouch.adapters['leveldb'] as unknown as Adapter | undefined;
  if (!adapter || RECOVERING in adapter) return;
  const databases = new Map<string, Set<Database>>();
  const freshlyOpened = new Set<string>();
  /** Databases whose log ends in a failed write, with its error. */
  const torn = new Map<string, unknown>();

  const forget = (database: Database) => {
    const cache = database.constructor.__dbCacheMap;
    if (cache?.get(database.name) === database) cache.delete(database.name);
  };
  const reopenLater = (location: string) => {
    const open = databases.get(location);
    if (!open) return;
    databases.delete(location);
    console.error(`documents: the disk has room again; ${basename(location)} is opened anew for the next request`);
    // Forgotten once closed: a database made for the name meanwhile would share the handle being closed.
    for (const database of open) {
      void database
        .close()
        .catch(() => undefined)
        .finally(() => forget(database));
    }
  };
  /** Runs a write unless the log is torn; a failing write tears it. */
  const guarded = (location: string, write: (callback: Callback) => void, callback: Callback): void => {
    if (torn.has(location)) {
      const failure = torn.get(location);
      if (hasRoomToReopen(location)) reopenLater(location);
      setImmediate(() => callback(clientError(failure, { opening: false })));
      return;
    }
    write((error, ...results) => {
      if (!isStoreFailure(error)) return callback(error, ...results);
      if (!torn.has(location)) console.error(`documents: a write to ${basename(location)} failed (${(error as Error).message}); it takes no writes until the disk has room`);
      torn.set(location, error);
      callback(clientError(error, { opening: false }));
    });
  };
  const trackedLevelDown: LevelDown = (location) => {
    // LevelDB drops a write its log ends in the middle of without a word: a write cut short on the disk.
    for (const cut of cutWritesIn(location)) {
      console.error(
        `documents: ${basename(location)} lost data while it was opened: its write-ahead log ${cut.file} ends in a write cut short at byte ${cut.offset}; the ${cut.dropped} bytes from there on are dropped`,
      );
    }
    const store = leveldown(location);
    const { _put, _del, _batch } = store;
    // A document is answered as stored once its write returns: LevelDB syncs its log first only when asked.
    const synced = (options: unknown) => ({ ...(options as object), sync: true });
    store._put = (key, value, options, callback) => guarded(location, (done) => _put.call(store, key, value, synced(options), done), callback);
    store._del = (key, options, callback) => guarded(location, (done) => _del.call(store, key, synced(options), done), callback);
    store._batch = (operations, options, callback) => guarded(location, (done) => _batch.call(store, operations, synced(options), done), callback);
    torn.delete(location);
    freshlyOpened.add(location);
    return store;
  };
  // PouchDB shares one LevelDB handle among the databases of one name through the factory's name, and
  // removes a database's files through its `destroy`.
  Object.defineProperty(trackedLevelDown, 'name', { value: (leveldown as { name: string }).name });
  Object.assign(trackedLevelDown, { destroy: leveldown.destroy, repair: leveldown.repair });

  const wrapped = function (this: Database, options: AdapterOptions, callback: Callback) {
    const location = options.name;
    adapter.call(this, { ...options, db: options.db ?? trackedLevelDown }, (error, ...results) => {
      if (freshlyOpened.delete(location)) reportRecovery(location);
      if (error) {
        console.error(`documents: the database ${basename(location)} could not be opened: ${(error as Error).message}`);
        forget(this);
        return callback(clientError(error, { opening: true }));
      }
      const open = databases.get(location) ?? new Set<Database>();
      databases.set(location, open.add(this));
      this.once('closed', () => open.delete(this));
      callback(null, ...results);
    });
  } as Adapter;
  wrapped.valid = () => adapter.valid();
  if ('use_prefix' in adapter) wrapped.use_prefix = adapter.use_prefix;
  pouch.adapter('leveldb', Object.assign(wrapped, { [RECOVERING]: true }) as never);
}

const RECOVERING = Symbol('recovering from store failures');

/** LevelDB notes in its own `LOG` what it dropped while it recovered the write-ahead log. */
function reportRecovery(location: string): void {
  const log = join(location, 'LOG');
  if (!existsSync(log)) return;
  for (const line of readFileSync(log, 'utf8').split('\n')) {
    if (/dropping|Corruption|ignoring error/i.test(line)) console.error(`documents: ${basename(location)} lost data while it was opened: ${line.replace(/^\S+ \S+ /, '')}`);
  }
}

import type Loki from 'lokijs';
import { mergeRecord, withoutBookkeeping } from '../changes/partial-record';

type Loose = Record<string, unknown>;
export type Query = LokiQuery<Loose>;

// Query values come from change records, and those may come from another
// machine. Only operators built here are read as operators; any other object
// in a query is compared as a value, so a received id can never turn into a
// query of its own.
const builtOperators = new WeakSet<object>();

function operator<T extends object>(op: T): T {
  builtOperators.add(op);
  return op;
}

/** Matches a member equal to one of the values. */
export function anyOf(values: readonly unknown[]): { $in: unknown[] } {
  return operator({ $in: [...values] });
}

/** Matches a list member that contains the value. */
export function containing(value: unknown): { $contains: unknown } {
  return operator({ $contains: value });
}

function guarded(query: Query): Query {
  const safe: Loose = {};
  for (const [member, value] of Object.entries(query as Loose)) {
    safe[member] =
      value !== null && typeof value === 'object' && !builtOperators.has(value)
        ? { $eq: value }
        : value;
  }
  return safe as Query;
}

/** Told of every write to a collection, to keep an index of its own. */
export interface CollectionWatcher<T> {
  /** `before` is the stored record a write replaced or removed, `after` the one it stored. */
  written(before: T | undefined, after: T | undefined): void;
  cleared(): void;
}

/**
 * One indexed in-memory collection. Stored records are replaced, never
 * changed in place, so a record handed out earlier stays as it was.
 * Results are in insertion order unless a caller sorts them.
 */
export class RecordCollection<T extends object> {
  private readonly collection: Collection<Loose>;
  private readonly watchers: CollectionWatcher<T>[] = [];

  constructor(
    db: Loki,
    name: string,
    private readonly key: string | undefined,
    indices: string[],
  ) {
    this.collection = db.addCollection<Loose>(name, {
      unique: key ? [key] : [],
      indices,
      disableMeta: true,
      disableChangesApi: true,
    });
  }

  watch(watcher: CollectionWatcher<T>): void {
    this.watchers.push(watcher);
  }

  private written(before: T | undefined, after: T | undefined): T | undefined {
    for (const watcher of this.watchers) watcher.written(before, after);
    return after;
  }

  /** Inserts a copy of the record without the bookkeeping it may carry; a duplicate key fails. */
  insert(record: T): T {
    return this.written(undefined, this.collection.insert(withoutBookkeeping(record) as Loose) as T)!;
  }

  byKey(value: unknown): T | undefined {
    if (!this.key || value === undefined || value === null) return undefined;
    return this.collection.by(this.key, value as never) as T | undefined;
  }

  all(): T[] {
    return this.collection.data.slice() as T[];
  }

  count(query?: Query): number {
    return this.collection.count(query && guarded(query));
  }

  /** Operators other than `anyOf` and `containing` are read as values unless the query is trusted. */
  find(query: Query, trusted = false): T[] {
    const found = this.collection.find(trusted ? query : guarded(query)) as (Loose & {
      $loki: number;
    })[];
    return found.sort((a, b) => a.$loki - b.$loki) as T[];
  }

  findOne(query: Query): T | undefined {
    return this.find(query)[0];
  }

  where(test: (record: T) => boolean): T[] {
    return (this.collection.data as T[]).filter(test);
  }

  /** Replaces the stored record by the merge of it and the partial; identity and key are kept. */
  merge(stored: T, partial: object): T {
    const merged = mergeRecord(stored, withoutBookkeeping(partial)) as Loose;
    const kept = stored as Loose;
    merged['$loki'] = kept['$loki'];
    if (this.key) merged[this.key] = kept[this.key];
    return this.written(stored, this.collection.update(merged) as T)!;
  }

  /** Replaces the stored record by a new version of it (same `$loki`). */
  replace(stored: T, next: T): T {
    const record = { ...(next as Loose), $loki: (stored as Loose)['$loki'] };
    return this.written(stored, this.collection.update(record) as T)!;
  }

  /**
   * Merges into the record of the same key, or inserts it. Members named
   * without a value are removals, so a new record goes in without them.
   */
  upsert(record: T): T {
    const stored = this.key ? this.byKey((record as Loose)[this.key]) : undefined;
    return stored ? this.merge(stored, record) : this.insert(mergeRecord({} as T, record));
  }

  remove(records: T | T[]): void {
    const list = Array.isArray(records) ? records : [records];
    if (!list.length) return;
    this.collection.remove(list as Loose[]);
    for (const record of list) this.written(record, undefined);
  }

  clear(): void {
    this.collection.clear({ removeIndices: false });
    for (const watcher of this.watchers) watcher.cleared();
  }
}

import type Loki from 'lokijs';
import { insertableRecord, mergeRecord, withoutBookkeeping } from '../changes/partial-record';
import { WriteContext, type BulkLoadMember } from './write-context';

type Loose = Record<string, unknown>;
export type Query = LokiQuery<Loose>;

// Query values come from change records, and those may come from another
// machine. Only operators built here are read as operators; any other object
// in a query is compared as a value, so a received id can never turn into a
// query of its own. The operators are instances of classes of their own, which
// no parsed or received value can be.
abstract class BuiltOperator {}

class InValues extends BuiltOperator {
  constructor(readonly $in: unknown[]) {
    super();
  }
}

class Containing extends BuiltOperator {
  constructor(readonly $contains: unknown) {
    super();
  }
}

/** Matches a member equal to one of the values (read when the query runs, never changed). */
export function anyOf(values: readonly unknown[]): { $in: unknown[] } {
  return new InValues(values as unknown[]);
}

/** Matches a list member that contains the value. */
export function containing(value: unknown): { $contains: unknown } {
  return new Containing(value);
}

function guarded(query: Query): Query {
  const safe: Loose = {};
  for (const [member, value] of Object.entries(query as Loose)) {
    safe[member] =
      value !== null && typeof value === 'object' && !(value instanceof BuiltOperator)
        ? { $eq: value }
        : value;
  }
  return safe as Query;
}

/** Told of every write to a collection, to keep an index of its own. */
export interface CollectionWatcher<T> {
  /**
   * `before` is the stored record a write replaced or removed, `after` the one it stored. A record
   * changed in place (see `merge`) is told as removed before the change and as stored after it.
   */
  written(before: T | undefined, after: T | undefined): void;
  cleared(): void;
}

// What the collection reads and writes of the LokiJS collection directly while
// index upkeep is suspended (see `index-upkeep.ts`).
interface LokiUniqueIndex {
  keyMap: Record<string, Loose | undefined>;
  set(record: Loose): void;
  update(stored: Loose, next: Loose): void;
  remove(key: unknown): void;
}

interface LokiInternals {
  data: Loose[];
  idIndex: number[] | null;
  maxId: number;
  dirty: boolean;
  adaptiveBinaryIndices: boolean;
  binaryIndices: Record<string, { dirty: boolean }>;
  uniqueNames: string[];
  DynamicViews: unknown[];
  transactional: boolean;
  cloneObjects: boolean;
  disableMeta: boolean;
  disableFreeze: boolean;
  isIncremental: boolean;
  autoupdate: boolean;
  getUniqueIndex(field: string, force?: boolean): LokiUniqueIndex | undefined;
  ensureId(): void;
  get(id: number, returnPosition: true): [Loose, number] | null;
}

const EQ = 0;
const IN = 1;
const CONTAINS = 2;

/** One member test of a query, evaluated as LokiJS evaluates it without a binary index. */
interface Term {
  member: string;
  op: number;
  value: unknown;
}

const hasOwn = Object.prototype.hasOwnProperty;
const IGNORE_BOOKKEEPING = { ignoreBookkeeping: true };

// LokiJS reads `$in` without an index through a `Set`: SameValueZero.
const sameValueZero = (a: unknown, b: unknown) => a === b || (a !== a && b !== b);

function isIn(value: unknown, values: unknown[]): boolean {
  for (let i = 0; i < values.length; i++) if (sameValueZero(value, values[i])) return true;
  return false;
}

// LokiJS `$contains`.
function contains(a: unknown, b: unknown): boolean {
  if (typeof a === 'string' || Array.isArray(a)) {
    const list = a as { indexOf(x: unknown): number };
    return Array.isArray(b) ? b.every((x) => list.indexOf(x) !== -1) : list.indexOf(b) !== -1;
  }
  if (typeof a === 'object' && a !== null)
    return Array.isArray(b) ? b.every((x) => hasOwn.call(a, x)) : hasOwn.call(a, b as PropertyKey);
  return false;
}

function passes(record: Loose, terms: Term[], count: number): boolean {
  for (let t = 0; t < count; t++) {
    const { member, op, value } = terms[t]!;
    const held = record[member];
    if (op === EQ ? held !== value : op === IN ? !isIn(held, value as unknown[]) : !contains(held, value))
      return false;
  }
  return true;
}

/** Takes the item at the position out of the list, as `splice` does, without the list of removed items. */
function removeAt(list: unknown[], position: number): void {
  list.copyWithin(position, position + 1);
  list.length--;
}

// Above this many records a batch removal filters the lists once instead of splicing each record out.
const SPLICE_AT_MOST = 16;

/**
 * One indexed in-memory collection. Stored records are replaced, never
 * changed in place, so a record handed out earlier stays as it was (during a
 * bulk load, records nobody outside it has seen yet are the one exception).
 * Results are in insertion order unless a caller sorts them.
 *
 * Queries that no binary index can serve are answered by one pass over the
 * records, as LokiJS answers them, without its result sets. While index upkeep
 * is suspended (a bulk load), writes go straight into the LokiJS lists and the
 * unique index and only mark the binary indices stale: the per-write work of
 * LokiJS (events, meta, clones, adaptive indices) is all switched off for these
 * collections, and the stale indices are rebuilt once when the upkeep resumes.
 */
export class RecordCollection<T extends object> implements BulkLoadMember {
  private readonly collection: Collection<Loose>;
  private readonly internals: LokiInternals;
  private readonly watchers: CollectionWatcher<T>[] = [];
  private readonly terms: Term[] = [];
  private readonly context: WriteContext;
  /** The binary indices LokiJS keeps for the collection (those given at its creation). */
  private readonly indexNames: string[];
  /** The first `$loki` of the records inserted during the current bulk load. */
  private loadedFrom = Infinity;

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
    this.internals = this.collection as unknown as LokiInternals;
    this.indexNames = Object.keys(this.internals.binaryIndices);
    this.context = WriteContext.of(db);
    this.context.join(this);
  }

  bulkLoadBegins(): void {
    this.loadedFrom = this.internals.maxId + 1;
  }

  watch(watcher: CollectionWatcher<T>): void {
    this.watchers.push(watcher);
  }

  /** A read through the index of a watcher: like any read, it may hand out any record. */
  readThrough<R>(read: () => R): R {
    this.context.read();
    return read();
  }

  private written(before: T | undefined, after: T | undefined): T | undefined {
    for (const watcher of this.watchers) watcher.written(before, after);
    return after;
  }

  /** Inserts a copy of the record without the bookkeeping it may carry; a duplicate key fails. */
  insert(record: T): T {
    // A record of the change handler's own copy of a change is stored as it is.
    const copy = this.owned(record) ? (record as Loose) : (withoutBookkeeping(record) as Loose);
    const stored = this.bulkInsert(copy) ?? (this.collection.insert(copy) as Loose);
    return this.written(undefined, stored as T)!;
  }

  byKey(value: unknown): T | undefined {
    this.context.read();
    if (!this.key || value === undefined || value === null) return undefined;
    return this.collection.by(this.key, value as never) as T | undefined;
  }

  all(): T[] {
    this.context.read();
    return this.collection.data.slice() as T[];
  }

  count(query?: Query): number {
    this.context.read();
    if (!query) return this.collection.count();
    const count = this.scannable(query);
    return count ? this.scan(count).length : this.collection.count(guarded(query));
  }

  /** Operators other than `anyOf` and `containing` are read as values unless the query is trusted. */
  find(query: Query, trusted = false): T[] {
    this.context.read();
    const count = trusted ? 0 : this.scannable(query);
    if (count) return this.scan(count);
    const found = this.collection.find(trusted ? query : guarded(query)) as (Loose & {
      $loki: number;
    })[];
    return found.sort((a, b) => a.$loki - b.$loki) as T[];
  }

  findOne(query: Query): T | undefined {
    this.context.read();
    const count = this.scannable(query);
    return count ? this.scan(count, { first: true })[0] : this.find(query)[0];
  }

  /** The records, in stored order, that pass the first `count` terms of `scannable`; only the first one if asked. */
  private scan(count: number, { first = false } = {}): T[] {
    const { data } = this.internals;
    const found: T[] = [];
    for (let i = 0; i < data.length; i++) {
      if (!passes(data[i]!, this.terms, count)) continue;
      found.push(data[i] as T);
      if (first) break;
    }
    return found;
  }

  where(test: (record: T) => boolean): T[] {
    this.context.read();
    return (this.collection.data as T[]).filter(test);
  }

  /** Replaces the stored record by the merge of it and the partial; identity and key are kept. */
  merge(stored: T, partial: object): T {
    if (this.mergesInPlace(stored as Loose, partial as Loose)) return this.mergeInPlace(stored, partial as Loose);
    const merged = mergeRecord(stored, partial, IGNORE_BOOKKEEPING) as Loose;
    const kept = stored as Loose;
    merged['$loki'] = kept['$loki'];
    if (this.key) merged[this.key] = kept[this.key];
    return this.written(stored, this.update(merged))!;
  }

  /** Replaces the stored record by a new version of it (same `$loki`). */
  replace(stored: T, next: T): T {
    const record = { ...(next as Loose), $loki: (stored as Loose)['$loki'] };
    return this.written(stored, this.update(record))!;
  }

  /**
   * Merges into the record of the same key, or inserts it. Members named
   * without a value are removals, so a new record goes in without them.
   */
  upsert(record: T): T {
    const stored = this.key ? this.byKey((record as Loose)[this.key]) : undefined;
    if (stored) return this.merge(stored, record);
    const copy = this.ownedForUpsert(record) ? (record as Loose) : (insertableRecord(record) as Loose);
    return this.written(undefined, (this.bulkInsert(copy) ?? this.collection.insert(copy)) as T)!;
  }

  remove(records: T | T[]): void {
    const list = Array.isArray(records) ? records : [records];
    if (!list.length) return;
    if (!this.bulkRemove(list as Loose[])) this.collection.remove(list as Loose[]);
    for (const record of list) this.written(record, undefined);
  }

  clear(): void {
    this.collection.clear({ removeIndices: false });
    for (const watcher of this.watchers) watcher.cleared();
  }

  /**
   * Whether the record may be stored as handed in: it belongs to the change handler's own copy of a
   * change and is what `withoutBookkeeping` (for an upsert, `insertableRecord`) would make of it.
   */
  private owned(record: T): boolean {
    if (!this.context.ownsPayload || Object.getPrototypeOf(record) !== Object.prototype) return false;
    const members = record as Loose;
    return !hasOwn.call(members, '$loki') && !hasOwn.call(members, 'meta');
  }

  private ownedForUpsert(record: T): boolean {
    if (!this.owned(record)) return false;
    const members = record as Loose;
    for (const member in members) {
      if (!hasOwn.call(members, member)) continue;
      const value = members[member];
      if (value === undefined || value === null || member === '__proto__') return false;
    }
    return true;
  }

  /**
   * Whether a merge may change the stored record in place: it was inserted during a bulk load that
   * nobody outside has seen yet, and the partial leaves its key alone (a merge that removes the key
   * puts it back at the end).
   */
  private mergesInPlace(stored: Loose, partial: Loose): boolean {
    return (
      this.context.unseen &&
      this.writesDirectly &&
      (stored['$loki'] as number) >= this.loadedFrom &&
      (!this.key || !hasOwn.call(partial, this.key)) &&
      // The record itself, not an earlier version of it that a caller held on to.
      this.internals.data[this.positionOf(stored['$loki'])] === stored
    );
  }

  /**
   * The merge of `mergeRecord` made on the stored record itself: removed members go, the others keep
   * their places, new ones follow in the partial's order. The watchers see it leave and come back.
   */
  private mergeInPlace(stored: T, partial: Loose): T {
    const record = stored as Loose;
    for (const watcher of this.watchers) watcher.written(stored, undefined);
    for (const member in partial) {
      if (!hasOwn.call(partial, member)) continue;
      if (member === '$loki' || member === 'meta' || member === '__proto__') continue;
      const value = partial[member];
      if (value === undefined || value === null) delete record[member];
      else record[member] = value;
    }
    this.markIndicesStale();
    for (const watcher of this.watchers) watcher.written(undefined, stored);
    return stored;
  }

  private update(record: Loose): T {
    return (this.bulkUpdate(record) ?? this.collection.update(record)) as T;
  }

  /**
   * The query's member tests, when one pass over the records answers it as LokiJS would: LokiJS
   * uses a binary index only for the first member of a query, for equality only when that index
   * is up to date, and then filters the found records by strict equality; every other test it
   * makes record by record. Their number, kept in `terms`; 0 when LokiJS is to answer (an index to
   * use, or a form of query the pass does not read).
   */
  private scannable(query: Query): number {
    // The terms of the last query, reused: a scan calls out to nothing that queries again.
    const terms = this.terms;
    let count = 0;
    const indices = this.internals.binaryIndices;
    // LokiJS takes the members in this order (for … in); the first one may use an index.
    for (const member in query as Loose) {
      if (!hasOwn.call(query, member)) return 0;
      if (member.charCodeAt(0) === 36 /* $ */ || member.indexOf('.') !== -1) return 0;
      const raw = (query as Loose)[member];
      // A plain value, or any object but the operators built here, which `guarded` compares as a value.
      const op = raw instanceof InValues ? IN : raw instanceof Containing ? CONTAINS : EQ;
      // `$contains` uses no index; `$in` does; equality does when the index is up to date.
      const indexed = count === 0 && hasOwn.call(indices, member);
      if (indexed && (op === IN || (op === EQ && !indices[member]!.dirty))) return 0;
      const term = (terms[count] ??= { member, op, value: undefined });
      term.member = member;
      term.op = op;
      term.value = op === IN ? (raw as InValues).$in : op === CONTAINS ? (raw as Containing).$contains : raw;
      count++;
    }
    // An empty query is all records; LokiJS answers it.
    return count;
  }

  /** Whether writes may go straight into the lists: a bulk load, with none of the LokiJS extras on. */
  private get writesDirectly(): boolean {
    const c = this.internals;
    return (
      !c.adaptiveBinaryIndices &&
      !c.transactional &&
      !c.cloneObjects &&
      c.disableMeta &&
      c.disableFreeze &&
      !c.isIncremental &&
      !c.autoupdate &&
      c.DynamicViews.length === 0
    );
  }

  private markIndicesStale(): void {
    const c = this.internals;
    const indices = c.binaryIndices;
    for (const name of this.indexNames) {
      const index = indices[name];
      if (index && !index.dirty) index.dirty = true;
    }
    c.dirty = true;
  }

  /** What LokiJS `insert` does with the options of these collections; undefined when LokiJS is to do it. */
  private bulkInsert(record: Loose): Loose | undefined {
    if (!this.writesDirectly || record['$loki'] !== undefined) return undefined;
    const c = this.internals;
    for (const name of c.uniqueNames) {
      const value = record[name];
      // A duplicate key: LokiJS fails it, with its own message.
      if (value !== null && value !== undefined && c.getUniqueIndex(name, true)!.keyMap[value as string])
        return undefined;
    }
    const id = ++c.maxId;
    record['$loki'] = id;
    for (const name of c.uniqueNames) c.getUniqueIndex(name, true)!.set(record);
    if (c.idIndex) c.idIndex.push(id);
    c.data.push(record);
    this.markIndicesStale();
    return record;
  }

  /** The position of the record with that `$loki` in the lists, as LokiJS `get` finds it; -1 when none. */
  private positionOf(id: unknown): number {
    const c = this.internals;
    if (typeof id !== 'number' || !Number.isInteger(id)) return -1;
    c.ensureId();
    const ids = c.idIndex!;
    let min = 0;
    let max = ids.length - 1;
    while (min < max) {
      const mid = (min + max) >> 1;
      if (ids[mid]! < id) min = mid + 1;
      else max = mid;
    }
    return max === min && ids[min] === id ? min : -1;
  }

  /** What LokiJS `update` does with the options of these collections; undefined when LokiJS is to do it. */
  private bulkUpdate(record: Loose): Loose | undefined {
    if (!this.writesDirectly) return undefined;
    const c = this.internals;
    const position = this.positionOf(record['$loki']);
    if (position < 0) return undefined;
    const stored = c.data[position]!;
    for (const name of c.uniqueNames) c.getUniqueIndex(name, true)!.update(stored, record);
    c.data[position] = record;
    c.idIndex![position] = record['$loki'] as number;
    this.markIndicesStale();
    return record;
  }

  /** What LokiJS `remove` of a batch does with the options of these collections; false when LokiJS is to do it. */
  private bulkRemove(records: Loose[]): boolean {
    if (!this.writesDirectly) return false;
    const c = this.internals;
    const positions: number[] = [];
    for (const record of records) {
      const position = this.positionOf(record['$loki']);
      if (position < 0 || c.data[position] !== record) return false;
      positions.push(position);
    }
    // The same record twice: LokiJS stops half way; let it.
    if (positions.length > 1 && new Set(positions).size !== positions.length) return false;
    for (const name of c.uniqueNames) {
      const index = c.getUniqueIndex(name);
      if (!index) continue;
      for (const record of records) {
        const value = record[name];
        if (value !== null && value !== undefined) index.remove(value);
      }
    }
    const idIndex = c.idIndex!;
    if (positions.length === 1) {
      removeAt(c.data, positions[0]!);
      removeAt(idIndex, positions[0]!);
    } else if (positions.length <= SPLICE_AT_MOST) {
      positions.sort((a, b) => b - a);
      for (const position of positions) {
        removeAt(c.data, position);
        removeAt(idIndex, position);
      }
    } else {
      const gone = new Set(records.map((record) => record['$loki'] as number));
      c.data = c.data.filter((record) => !gone.has(record['$loki'] as number));
      c.idIndex = idIndex.filter((id) => !gone.has(id));
    }
    this.markIndicesStale();
    return true;
  }
}

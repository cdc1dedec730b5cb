// Partial records name the members they replace. A member named without a
// value removes that member. In memory that is `undefined`, which JSON drops,
// so partials are written with `null` in its place: a copy rebuilt from a
// dump, a sync or any other JSON form then removes the same members.

type Loose = Record<string, unknown>;

const hasOwn = Object.prototype.hasOwnProperty;

// A received record may name "__proto__"; assigning it would swap the prototype of the copy.
const isSafeMember = (member: string) => member !== '__proto__';

// Copies are built member by member into a new record rather than with `{ ...record }`: a record
// cloned by spreading takes further members (the collection's `$loki`, the members a partial adds)
// through a slow path of the script engine, many times dearer than the copy itself.

/** Sets a member of a copy as its own member, as spreading would (also one named "__proto__"). */
function put(copy: Loose, member: string, value: unknown): void {
  if (isSafeMember(member)) copy[member] = value;
  else Object.defineProperty(copy, member, { value, enumerable: true, writable: true, configurable: true });
}

/** The partial with every member named as `undefined` written as `null`. */
export function markRemovals<T extends object>(partial: T): T {
  const marked: Loose = {};
  for (const [member, value] of Object.entries(partial)) {
    if (isSafeMember(member)) marked[member] = value === undefined ? null : value;
  }
  return marked as T;
}

export interface MergeOptions {
  /** Leaves the partial's `$loki` and `meta` out, as `withoutBookkeeping` of the partial would. */
  ignoreBookkeeping?: boolean;
}

/** A new record: the stored members overlaid by the partial; null or undefined members are removed. */
export function mergeRecord<T extends object>(
  stored: T,
  partial: object,
  { ignoreBookkeeping = false }: MergeOptions = {},
): T {
  const source = stored as Loose;
  const overlay = partial as Loose;
  let removed: Set<string> | undefined;
  for (const member in overlay) {
    if (!hasOwn.call(overlay, member) || skipped(member, ignoreBookkeeping)) continue;
    const value = overlay[member];
    if (value === undefined || value === null) (removed ??= new Set()).add(member);
  }
  // The stored members in their order, without the removed ones; then the partial's values, which
  // replace members in place and add new ones at the end.
  const merged: Loose = {};
  for (const member in source) {
    if (hasOwn.call(source, member) && !removed?.has(member)) put(merged, member, source[member]);
  }
  for (const member in overlay) {
    if (!hasOwn.call(overlay, member) || skipped(member, ignoreBookkeeping)) continue;
    const value = overlay[member];
    if (value !== undefined && value !== null) merged[member] = value;
  }
  return merged as T;
}

/** Members of a partial that a merge leaves out. */
function skipped(member: string, ignoreBookkeeping: boolean): boolean {
  return !isSafeMember(member) || (ignoreBookkeeping && (member === '$loki' || member === 'meta'));
}

/** A copy of the record without the collections' bookkeeping members. */
export function withoutBookkeeping<T extends object>(record: T): T {
  return copyWithout(record as Loose, { removals: false }) as T;
}

/**
 * A record to insert in place of an upsert's merge into nothing: `mergeRecord` of it into an empty
 * record, then `withoutBookkeeping`; its members without a value (removals of nothing), one named
 * "__proto__" and the bookkeeping are left out.
 */
export function insertableRecord<T extends object>(record: T): T {
  return copyWithout(record as Loose, { removals: true }) as T;
}

function copyWithout(source: Loose, { removals }: { removals: boolean }): Loose {
  const copy: Loose = {};
  for (const member in source) {
    if (!hasOwn.call(source, member) || member === '$loki' || member === 'meta') continue;
    const value = source[member];
    if (removals && (value === undefined || value === null || !isSafeMember(member))) continue;
    put(copy, member, value);
  }
  return copy;
}

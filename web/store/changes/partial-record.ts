// Partial records name the members they replace. A member named without a
// value removes that member. In memory that is `undefined`, which JSON drops,
// so partials are written with `null` in its place: a copy rebuilt from a
// dump, a sync or any other JSON form then removes the same members.

type Loose = Record<string, unknown>;

// A received record may name "__proto__"; assigning it would swap the prototype of the copy.
const isSafeMember = (member: string) => member !== '__proto__';

/** The partial with every member named as `undefined` written as `null`. */
export function markRemovals<T extends object>(partial: T): T {
  const marked: Loose = {};
  for (const [member, value] of Object.entries(partial)) {
    if (isSafeMember(member)) marked[member] = value === undefined ? null : value;
  }
  return marked as T;
}

/** A new record: the stored members overlaid by the partial; null or undefined members are removed. */
export function mergeRecord<T extends object>(stored: T, partial: object): T {
  const merged: Loose = { ...(stored as Loose) };
  for (const [member, value] of Object.entries(partial)) {
    if (!isSafeMember(member)) continue;
    if (value === undefined || value === null) delete merged[member];
    else merged[member] = value;
  }
  return merged as T;
}

/** A copy of the record without the collections' bookkeeping members. */
export function withoutBookkeeping<T extends object>(record: T): T {
  const { $loki: _loki, meta: _meta, ...rest } = record as Loose;
  return rest as T;
}

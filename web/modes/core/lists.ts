import { platformRandom, type RandomSource } from './random';

/** Fisher–Yates from the end; a new list unless copy is false. */
export function shuffle<T>(list: T[], copy = true, random: RandomSource = platformRandom): T[] {
  const result = copy ? [...list] : list;
  for (let m = result.length; m > 0; m--) {
    const r = Math.floor(random() * m);
    const last = result[m - 1] as T;
    result[m - 1] = result[r] as T;
    result[r] = last;
  }
  return result;
}

/** First elements of every list in list order, then the second ones, and so on. */
export function interleave<T>(lists: readonly (readonly T[])[]): T[] {
  const result: T[] = [];
  const longest = Math.max(0, ...lists.map((list) => list.length));
  for (let i = 0; i < longest; i++) {
    for (const list of lists) if (i < list.length) result.push(list[i] as T);
  }
  return result;
}

export function interleaveAll<T>(...lists: (readonly T[])[]): T[] {
  return interleave(lists);
}

export function containsAll<T>(a: readonly T[], b: readonly T[]): boolean {
  const present = new Set(a);
  return b.every((item) => present.has(item));
}

export function without<T>(a: readonly T[], b: readonly T[]): T[] {
  const removed = new Set(b);
  return a.filter((item) => !removed.has(item));
}

export function union<T>(...lists: (readonly T[])[]): T[] {
  return [...new Set(lists.flat() as T[])];
}

/** Elements seen at least twice over all lists, once each, in the order of their second occurrence. */
export function repeatedElements<T>(...lists: (readonly T[])[]): T[] {
  const seen = new Set<T>();
  const repeated = new Set<T>();
  for (const item of lists.flat() as T[]) {
    if (seen.has(item)) repeated.add(item);
    else seen.add(item);
  }
  return [...repeated];
}

export function intersects<T>(a: readonly T[], b: readonly T[]): boolean {
  const present = new Set(b);
  return a.some((item) => present.has(item));
}

export function uniqueById<T extends { _id: unknown }>(records: readonly T[]): T[] {
  const seen = new Set<unknown>();
  return records.filter((record) => !seen.has(record._id) && seen.add(record._id));
}

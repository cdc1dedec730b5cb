import { Subject } from 'rxjs';

/**
 * A repository's change feed: emits synchronously, only while streams are enabled.
 * While an item is being emitted, `touched` holds the stored versions of the record
 * before and after the write when the sender named them, so that a listener can tell
 * which groups, rounds or stages the change concerns without reading the collection.
 */
export class ChangeFeed<T> extends Subject<T> {
  enabled = false;
  touched: readonly object[] | undefined;

  send(item: T, touched?: readonly (object | undefined)[]): void {
    if (!this.enabled) return;
    const outer = this.touched;
    this.touched = touched?.filter((record) => record !== undefined);
    try {
      this.next(item);
    } finally {
      this.touched = outer;
    }
  }

  sendAll(items: Iterable<T>): void {
    if (!this.enabled) return;
    for (const item of items) this.next(item);
  }
}

/** Common frame of the thirteen repositories. */
export abstract class Repository<T> {
  protected abstract readonly feed: ChangeFeed<T>;

  setStreamsEnabled(enabled: boolean): void {
    this.feed.enabled = enabled;
  }

  /** Emits one item when streams are enabled. */
  sendUpdate(item: T): void {
    this.feed.send(item);
  }

  abstract clear(): void;
  abstract notifyAllChanged(): void;
}

export function byOrder<T extends { order: number }>(a: T, b: T): number {
  return a.order - b.order;
}

export function sortedByOrder<T extends { order: number }>(records: T[]): T[] {
  return records.sort(byOrder);
}

export function distinct<T>(values: Iterable<T>): T[] {
  return [...new Set(values)];
}

/** Ascending by UTF-16 code units (ISO times sort as texts). */
export function compareText(a: string, b: string): number {
  return a < b ? -1 : a > b ? 1 : 0;
}

export interface CacheLimits {
  /** Most entries kept. */
  entries: number;
  /** Most total size kept, in the unit the entries' sizes are given in. */
  size: number;
}

/**
 * Keeps the entries used last within a count and a total size. The entry used last always stays, even
 * when it alone is larger than the limit, so that the value being worked on is never dropped.
 */
export class LruCache<K, V> {
  private readonly entries = new Map<K, { value: V; size: number }>();
  private total = 0;

  constructor(private readonly limits: CacheLimits) {}

  get(key: K): V | undefined {
    const entry = this.entries.get(key);
    if (!entry) return undefined;
    this.entries.delete(key);
    this.entries.set(key, entry);
    return entry.value;
  }

  set(key: K, value: V, size: number): void {
    this.delete(key);
    this.entries.set(key, { value, size });
    this.total += size;
    for (const [oldest, entry] of this.entries) {
      if (this.entries.size <= 1 || (this.entries.size <= this.limits.entries && this.total <= this.limits.size)) break;
      this.entries.delete(oldest);
      this.total -= entry.size;
    }
  }

  delete(key: K): void {
    const entry = this.entries.get(key);
    if (!entry) return;
    this.entries.delete(key);
    this.total -= entry.size;
  }

  get count(): number {
    return this.entries.size;
  }

  get size(): number {
    return this.total;
  }
}

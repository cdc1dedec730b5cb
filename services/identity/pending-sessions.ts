interface Entry<T> {
  value: T;
  group: string;
  expiresAt: number;
}

export interface PendingSessionsOptions {
  /** Entries one group (an account, a name) may hold. */
  perGroup: number;
  overall: number;
  lifetimeMs: number;
  now?: () => number;
}

/**
 * Open sign-in steps, each answerable once and for a while. A group holds at most `perGroup` of them and all
 * groups together at most `overall`: a new one ends the oldest, so a flood holds no memory and cannot keep
 * others from starting.
 */
export class PendingSessions<T> {
  private readonly entries = new Map<string, Entry<T>>();
  private readonly byGroup = new Map<string, string[]>();
  private readonly now: () => number;

  constructor(private readonly options: PendingSessionsOptions) {
    this.now = options.now ?? Date.now;
  }

  get size(): number {
    return this.entries.size;
  }

  add(key: string, group: string, value: T): void {
    this.prune();
    while ((this.byGroup.get(group)?.length ?? 0) >= this.options.perGroup) this.remove(this.byGroup.get(group)![0]);
    while (this.entries.size >= this.options.overall) this.remove(this.entries.keys().next().value!);
    this.entries.set(key, { value, group, expiresAt: this.now() + this.options.lifetimeMs });
    this.byGroup.set(group, [...(this.byGroup.get(group) ?? []), key]);
  }

  /** The value once, while it is fresh; any later call finds nothing. */
  take(key: string): T | undefined {
    const entry = this.entries.get(key);
    if (!entry) return undefined;
    this.remove(key);
    return entry.expiresAt >= this.now() ? entry.value : undefined;
  }

  private remove(key: string): void {
    const entry = this.entries.get(key);
    if (!entry) return;
    this.entries.delete(key);
    const keys = this.byGroup.get(entry.group)!.filter((candidate) => candidate !== key);
    if (keys.length) this.byGroup.set(entry.group, keys);
    else this.byGroup.delete(entry.group);
  }

  /** Entries are kept in the order they were made, which is the order they expire in. */
  private prune(): void {
    const now = this.now();
    for (const [key, entry] of this.entries) {
      if (entry.expiresAt >= now) break;
      this.remove(key);
    }
  }
}

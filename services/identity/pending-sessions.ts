interface Entry<T> {
  value: T;
  caller: string;
  expiresAt: number;
}

export interface PendingSessionsOptions {
  perCaller: number;
  overall: number;
  lifetimeMs: number;
  now?: () => number;
}

/**
 * Open sign-in steps, each answerable once and for a while. A caller holds at most `perCaller` of them and all
 * callers together at most `overall`: a new one ends the oldest, so a flood holds no memory and cannot keep
 * others from starting.
 */
export class PendingSessions<T> {
  private readonly entries = new Map<string, Entry<T>>();
  private readonly byCaller = new Map<string, string[]>();
  private readonly now: () => number;

  constructor(private readonly options: PendingSessionsOptions) {
    this.now = options.now ?? Date.now;
  }

  get size(): number {
    return this.entries.size;
  }

  add(key: string, caller: string, value: T): void {
    this.prune();
    while ((this.byCaller.get(caller)?.length ?? 0) >= this.options.perCaller) this.remove(this.byCaller.get(caller)![0]);
    while (this.entries.size >= this.options.overall) this.remove(this.entries.keys().next().value!);
    this.entries.set(key, { value, caller, expiresAt: this.now() + this.options.lifetimeMs });
    this.byCaller.set(caller, [...(this.byCaller.get(caller) ?? []), key]);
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
    const keys = this.byCaller.get(entry.caller)!.filter((candidate) => candidate !== key);
    if (keys.length) this.byCaller.set(entry.caller, keys);
    else this.byCaller.delete(entry.caller);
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

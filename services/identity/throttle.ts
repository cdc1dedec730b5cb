/** How failures of one key slow its next tries. */
export interface ThrottlePolicy {
  /** Failures a key may have before every further try waits. */
  freeFailures: number;
  /** The first wait; each further failure doubles it, up to `maxDelayMs`. */
  baseDelayMs: number;
  maxDelayMs: number;
  /** A key without a failure for this long starts afresh. */
  forgetAfterMs: number;
}

interface FailureRecord {
  failures: number;
  lastFailureAt: number;
  retryAt: number;
}

export interface ThrottleOptions {
  /** Keys kept at most; beyond that the longest quiet key is forgotten first. */
  maxKeys?: number;
  now?: () => number;
}

/**
 * Counts failures per key and answers how long the key must wait before its next try. A try made while waiting is
 * refused unchecked and does not count, so the wait never grows by itself and is at most `maxDelayMs`.
 */
export class Throttle {
  private readonly records = new Map<string, FailureRecord>();
  private readonly now: () => number;
  private readonly maxKeys: number;

  constructor(
    private readonly policy: ThrottlePolicy,
    options: ThrottleOptions = {},
  ) {
    this.now = options.now ?? Date.now;
    this.maxKeys = options.maxKeys ?? Number.POSITIVE_INFINITY;
  }

  /** Milliseconds until the key may try again; 0 when it may now. */
  waitMs(key: string): number {
    const record = this.live(key);
    return record ? Math.max(0, record.retryAt - this.now()) : 0;
  }

  failures(key: string): number {
    return this.live(key)?.failures ?? 0;
  }

  fail(key: string): void {
    const now = this.now();
    const record = this.live(key) ?? { failures: 0, lastFailureAt: now, retryAt: 0 };
    record.failures += 1;
    record.lastFailureAt = now;
    const over = record.failures - this.policy.freeFailures;
    if (over >= 0) record.retryAt = now + Math.min(this.policy.maxDelayMs, this.policy.baseDelayMs * 2 ** over);
    // Re-inserted so that the map's order is the order of the last failure, oldest first.
    this.records.delete(key);
    this.records.set(key, record);
    if (this.records.size > this.maxKeys) this.records.delete(this.records.keys().next().value!);
  }

  forget(key: string): void {
    this.records.delete(key);
  }

  private live(key: string): FailureRecord | undefined {
    const record = this.records.get(key);
    if (record && this.now() - record.lastFailureAt > this.policy.forgetAfterMs) {
      this.records.delete(key);
      return undefined;
    }
    return record;
  }
}

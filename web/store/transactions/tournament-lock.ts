/** Releases a held lock; calling it again does nothing. */
export type ReleaseLock = () => void;

interface Waiter {
  serve(release: ReleaseLock): void;
}

interface LockEntry {
  locked: boolean;
  waitQueue: Waiter[];
}

export const DEFAULT_ACQUIRE_TIMEOUT_MS = 10_000;
export const DEFAULT_OPERATION_TIMEOUT_MS = 5_000;

export function lockTimeoutMessage(key: string): string {
  return `Timeout waiting for lock on resource ${key}`;
}

/**
 * One asynchronous lock per key (a tournament id) for the whole window.
 * Not re-entrant; waiters are served first come, first served, and ownership
 * passes directly from the releaser to the next waiter.
 */
export class TournamentLock {
  // An entry stays in the table once its key has been locked (one per tournament of the window): a
  // replay takes and frees the lock once per run of transactions, and removing the entry each time
  // and adding it again would cost as much as the taking itself.
  private static readonly table = new Map<string, LockEntry>();

  private static entryOf(key: string): LockEntry {
    let entry = this.table.get(key);
    if (!entry) this.table.set(key, (entry = { locked: false, waitQueue: [] }));
    return entry;
  }

  static acquireLock(key: string, timeout = DEFAULT_ACQUIRE_TIMEOUT_MS): Promise<ReleaseLock> {
    const entry = this.entryOf(key);
    if (!entry.locked) {
      entry.locked = true;
      return Promise.resolve(this.releaseOnce(key));
    }
    const queue = entry.waitQueue;
    return new Promise<ReleaseLock>((resolve, reject) => {
      const waiter: Waiter = {
        serve: (release) => {
          clearTimeout(timer);
          resolve(release);
        },
      };
      const timer = setTimeout(() => {
        const at = queue.indexOf(waiter);
        if (at >= 0) queue.splice(at, 1);
        reject(new Error(lockTimeoutMessage(key)));
      }, timeout);
      queue.push(waiter);
    });
  }

  /**
   * Takes the lock of the key at once when nobody holds it: true, and the caller gives it back with
   * `releaseLock`; false when it is held (the caller then waits with `acquireLock`). For callers that
   * run synchronously while they hold it, such as a replay run by run of transactions.
   */
  static tryLock(key: string): boolean {
    const entry = this.entryOf(key);
    if (entry.locked) return false;
    entry.locked = true;
    return true;
  }

  /** Hands the lock of the key to its next waiter, or frees it. */
  static releaseLock(key: string): void {
    const entry = this.table.get(key);
    if (!entry?.locked) return;
    const next = entry.waitQueue.shift();
    if (next) next.serve(this.releaseOnce(key));
    else entry.locked = false;
  }

  static async withTournamentLock<T>(
    key: string,
    operation: () => Promise<T> | T,
    timeout = DEFAULT_OPERATION_TIMEOUT_MS,
  ): Promise<T> {
    const release = await this.acquireLock(key, timeout);
    try {
      return await operation();
    } finally {
      release();
    }
  }

  /** Whether the key is held; for tests and diagnostics. */
  static isLocked(key: string): boolean {
    return this.table.get(key)?.locked ?? false;
  }

  // A second call of a holder's release must not release whoever holds the lock next.
  private static releaseOnce(key: string): ReleaseLock {
    let released = false;
    return () => {
      if (released) return;
      released = true;
      this.releaseLock(key);
    };
  }
}

type LockedMethod<This, A extends unknown[], R> = (this: This, ...args: A) => Promise<R>;

/**
 * Runs an asynchronous method of an object with a `tournamentId` under that
 * tournament's lock. Use it as a method decorator (`@lockedOperation()`) or
 * wrap a function with it (`lockedOperation()(async function () {...})`).
 */
export function lockedOperation(timeout = DEFAULT_OPERATION_TIMEOUT_MS) {
  const locked = <This extends { tournamentId: unknown }, A extends unknown[], R>(
    method: LockedMethod<This, A, R>,
  ): LockedMethod<This, A, R> =>
    function (this: This, ...args: A): Promise<R> {
      return TournamentLock.withTournamentLock(
        String(this.tournamentId),
        () => method.apply(this, args),
        timeout,
      );
    };

  function wrap<This extends { tournamentId: unknown }, A extends unknown[], R>(
    method: LockedMethod<This, A, R>,
  ): LockedMethod<This, A, R>;
  function wrap(
    target: object,
    key: string | symbol,
    descriptor: PropertyDescriptor,
  ): PropertyDescriptor;
  function wrap(...args: unknown[]): unknown {
    if (args.length < 3)
      return locked(args[0] as LockedMethod<{ tournamentId: unknown }, unknown[], unknown>);
    const descriptor = args[2] as PropertyDescriptor;
    return { ...descriptor, value: locked(descriptor.value) };
  }
  return wrap;
}

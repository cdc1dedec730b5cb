/**
 * Runs background recalculations one at a time. A request made while one runs waits as the single
 * pending job; a newer request replaces it, since each job recomputes everything anyway. So
 * overlapping transactions never let an older computation write after a newer one.
 */
export class RecalculationQueue {
  private running = false;
  private pending: (() => Promise<void>) | undefined;
  private idleWaiters: (() => void)[] = [];

  constructor(private readonly onError: (error: unknown) => void) {}

  schedule(job: () => Promise<void>): void {
    if (this.running) {
      this.pending = job;
      return;
    }
    void this.run(job);
  }

  /** Settles once nothing runs and nothing waits. */
  whenSettled(): Promise<void> {
    if (!this.running) return Promise.resolve();
    return new Promise((resolve) => this.idleWaiters.push(resolve));
  }

  private async run(job: () => Promise<void>): Promise<void> {
    this.running = true;
    let next: (() => Promise<void>) | undefined = job;
    while (next) {
      try {
        await next();
      } catch (error) {
        this.onError(error);
      }
      next = this.pending;
      this.pending = undefined;
    }
    this.running = false;
    for (const resolve of this.idleWaiters.splice(0)) resolve();
  }
}

import { DestroyRef, Injectable, inject } from '@angular/core';

import { AppConfigService } from '../../shell/config';
import { Logger } from '../../shell/logging';
import { OnlineStateService } from './online-state.service';
import { SampleArray } from './sample-array';

const PERIOD_MINUTES = 5;
/** How long one time request may take; a later answer would measure nothing useful anyway. */
export const TIME_REQUEST_LIMIT_MS = 10_000;

/** The synchronised clock: the local clock plus the measured offset to the backend's clock. */
@Injectable({ providedIn: 'root' })
export class TimeSyncService {
  private readonly log = Logger.get('TimeSyncService');
  private readonly config = inject(AppConfigService);
  private timeDelta = 0;
  private counter = 0;
  private isSyncing = false;
  private timer: ReturnType<typeof setInterval> | undefined;
  /** `TIME_REQUEST_LIMIT_MS`, shorter in tests. */
  requestLimitMs = TIME_REQUEST_LIMIT_MS;

  constructor() {
    const subscription = inject(OnlineStateService).isOnline$.subscribe((online) => (online ? this.startSync() : this.stopSync()));
    inject(DestroyRef).onDestroy(() => {
      subscription.unsubscribe();
      this.stopSync();
    });
  }

  now(): number {
    return Date.now() + this.timeDelta;
  }

  get delta(): number {
    return this.timeDelta;
  }

  get isRunning(): boolean {
    return this.timer !== undefined;
  }

  /** One offset sample: server time minus the local time at the middle of the round trip. */
  private async singleSync(): Promise<number> {
    const t0 = Date.now();
    const id = this.counter++;
    // Straight through fetch: no credentials, past the HTTP interceptor. The limit covers the body too.
    const response = await fetch(`${this.config.getBackendUrl()}/time-sync`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ id }),
      signal: AbortSignal.timeout(this.requestLimitMs),
    });
    const t1 = Date.now();
    if (!response.ok) throw new Error(`HTTP error! status: ${response.status}`);
    const { now } = (await response.json()) as { now: number };
    return now - (t1 - (t1 - t0) / 2);
  }

  async syncTime(samples = 5, gapMs = 500): Promise<void> {
    if (this.isSyncing) return;
    this.isSyncing = true;
    try {
      const taken: number[] = [];
      for (let i = 1; i <= samples; i++) {
        if (i > 1) await new Promise((resolve) => setTimeout(resolve, gapMs));
        const sample = await this.singleSync();
        taken.push(sample);
        this.log.debug(`Time synchronization result ${i}/${samples}: ${sample}`);
        if (i === 1) this.timeDelta = Math.round(sample);
      }
      this.timeDelta = Math.round(new SampleArray(taken).averageMedian());
      this.log.info(`Time synchronization finished. Average delta: ${this.timeDelta}`);
    } catch (error) {
      console.error('Error during time synchronization:', error);
    } finally {
      this.isSyncing = false;
    }
  }

  startSync(periodMinutes = PERIOD_MINUTES): void {
    if (this.timer !== undefined) return;
    void this.syncTime();
    this.timer = setInterval(() => void this.syncTime(), periodMinutes * 60_000);
  }

  stopSync(): void {
    if (this.timer !== undefined) clearInterval(this.timer);
    this.timer = undefined;
  }
}

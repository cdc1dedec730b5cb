// The tournament day's figures for its benchmark (e2e/day/tournament-day-bench.ts): the walk's wall
// time, each result's time from its confirmation in the dialog to the display's standings drawn
// anew, and the peak JavaScript heap of the tournament page. Recorded only when PEL_DAY_TIMINGS
// names the file to write them to; otherwise every call does nothing beyond the walk's own step.
import { writeFile } from 'node:fs/promises';
import type { Page } from 'playwright-core';

export interface DayFigures {
  wallMs: number;
  /** One per measured result whose confirmation changed the standings the display shows. */
  resultToStandingsMs: number[];
  /** Measured results after which the display's standings stayed as they were. */
  unchangedResults: number;
  peakHeapBytes: number;
  heapSamples: number;
}

export interface WalkTimings {
  /** The walk begins on `page`: its wall time starts, and the page's JavaScript heap is sampled until `finish`. */
  begin(page: Page): Promise<void>;
  /** The display window whose standings each measured result is timed to. */
  watchDisplay(display: Page): void;
  /** Runs `confirm` (the key that confirms a result in the page's dialog) and times it to the display's standings. */
  confirmResult(page: Page, confirm: () => Promise<void>): Promise<void>;
  /** Writes the figures, once the walk is over. */
  finish(): Promise<void>;
}

const HEAP_SAMPLE_MS = 250;
/** A redraw later than this is the next result's, not this one's: the watch gives up. */
const STANDINGS_WAIT_MS = 5_000;

export function walkTimings(file = process.env['PEL_DAY_TIMINGS']): WalkTimings {
  return file ? recordingTimings(file) : { begin: async () => undefined, watchDisplay: () => undefined, confirmResult: (_, confirm) => confirm(), finish: async () => undefined };
}

type TimedWindow = Window & { pelConfirmedAt?: number; pelStandingsShown?: Promise<number | null>; pelStopWatch?: () => void };

function recordingTimings(file: string): WalkTimings {
  let started = Date.now();
  const shown: Promise<{ confirmed: number; shown: number | null }>[] = [];
  let display: Page | undefined;
  let peakHeapBytes = 0;
  let heapSamples = 0;
  let sampler: ReturnType<typeof setInterval> | undefined;
  let sampling: Promise<void> = Promise.resolve();

  return {
    async begin(page) {
      started = Date.now();
      const cdp = await page.context().newCDPSession(page);
      await cdp.send('Performance.enable');
      const sample = async () => {
        const { metrics } = await cdp.send('Performance.getMetrics');
        const used = metrics.find(({ name }) => name === 'JSHeapUsedSize')?.value ?? 0;
        peakHeapBytes = Math.max(peakHeapBytes, used);
        heapSamples++;
      };
      await sample();
      // One sample at a time; a sample of a page that has gone is simply not counted.
      sampler = setInterval(() => {
        sampling = sampling.then(sample).catch(() => undefined);
      }, HEAP_SAMPLE_MS);
    },
    watchDisplay(page) {
      display = page;
    },
    async confirmResult(page, confirm) {
      if (!display) return confirm();
      await display.evaluate(armStandingsWatch, STANDINGS_WAIT_MS);
      await page.evaluate(() => {
        const timed = window as TimedWindow;
        timed.pelConfirmedAt = undefined;
        const onKey = (event: KeyboardEvent) => {
          if (event.key === 'Enter') timed.pelConfirmedAt = performance.timeOrigin + performance.now();
        };
        document.addEventListener('keydown', onKey, { capture: true, once: true });
      });
      await confirm();
      const confirmed = await page.evaluate(() => (window as TimedWindow).pelConfirmedAt ?? performance.timeOrigin + performance.now());
      // Collected at the end, so the walk goes on at its own pace.
      shown.push(display.evaluate(() => (window as TimedWindow).pelStandingsShown ?? null).then((at) => ({ confirmed, shown: at })));
    },
    async finish() {
      clearInterval(sampler);
      await sampling;
      const results = await Promise.all(shown);
      const figures: DayFigures = {
        wallMs: Date.now() - started,
        resultToStandingsMs: results.flatMap(({ confirmed, shown: at }) => (at === null ? [] : [at - confirmed])),
        unchangedResults: results.filter(({ shown: at }) => at === null).length,
        peakHeapBytes,
        heapSamples,
      };
      await writeFile(file, JSON.stringify(figures));
    },
  };
}

/** Runs in the display: resolves with the time its standings are drawn changed, or null when they stay. */
function armStandingsWatch(limitMs: number): void {
  const timed = window as TimedWindow;
  timed.pelStopWatch?.();
  const table = document.querySelector('display-app-standings-table');
  const before = table?.textContent;
  timed.pelStandingsShown = new Promise((resolve) => {
    if (!table) return resolve(null);
    const observer = new MutationObserver(() => {
      if (table.textContent === before) return;
      stop();
      requestAnimationFrame(() => resolve(performance.timeOrigin + performance.now()));
    });
    const timer = setTimeout(() => {
      stop();
      resolve(null);
    }, limitMs);
    const stop = () => {
      observer.disconnect();
      clearTimeout(timer);
    };
    timed.pelStopWatch = () => {
      stop();
      resolve(null);
    };
    observer.observe(table, { subtree: true, childList: true, characterData: true });
  });
}

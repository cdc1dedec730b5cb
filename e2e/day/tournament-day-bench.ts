// Benchmark, not a test: the whole tournament day in Chromium (the browser test e2e/tournament-day.e2e.ts,
// run with its figures recorded). Prints the walk's wall time, the median time from a result confirmed
// in the match manager to the display's standings drawn anew (aim under 150 ms) and the peak
// JavaScript heap of the tournament page. Run after `npx ng build`: npx tsx e2e/day/tournament-day-bench.ts
import { spawn } from 'node:child_process';
import { mkdtemp, readFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { TRANSACTION_CLOSE_DELAY_MS } from '../../web/store/transactions/change-handler';
import type { DayFigures } from './walk-timings';

const median = (values: number[]) => {
  const sorted = [...values].sort((a, b) => a - b);
  return (sorted[(sorted.length - 1) >> 1]! + sorted[sorted.length >> 1]!) / 2;
};
const ms = (value: number) => `${Math.round(value)} ms`;

async function main(): Promise<void> {
  const file = join(await mkdtemp(join(tmpdir(), 'pel-day-bench-')), 'figures.json');
  const started = Date.now();
  const code = await new Promise<number | null>((resolve, reject) => {
    const run = spawn('npx', ['vitest', 'run', '--config', 'vitest.browser.config.ts', 'e2e/tournament-day.e2e.ts'], {
      stdio: 'inherit',
      env: { ...process.env, PEL_DAY_TIMINGS: file },
    });
    run.on('error', reject);
    run.on('exit', resolve);
  });
  if (code !== 0) throw new Error(`the tournament day did not pass (exit code ${code}): no figures`);
  const figures = JSON.parse(await readFile(file, 'utf8')) as DayFigures;
  const times = figures.resultToStandingsMs;
  console.log('Tournament day in Chromium (sign-in to the imported final table):');
  console.log(`  walk ${(figures.wallMs / 1000).toFixed(1)} s; with the test runner, the services and Chromium's start ${((Date.now() - started) / 1000).toFixed(1)} s`);
  console.log(`Result confirmed in the match manager to the display's standings drawn anew (aim under 150 ms), swiss rounds:`);
  console.log(`  median ${ms(median(times))}, min ${ms(Math.min(...times))}, max ${ms(Math.max(...times))} over ${times.length} results; ` +
    `${figures.unchangedResults} more left the standings shown as they were`);
  console.log(`  the store collects a change for ${TRANSACTION_CLOSE_DELAY_MS} ms before the standings are computed`);
  console.log(`Peak JavaScript heap of the tournament page: ${(figures.peakHeapBytes / 2 ** 20).toFixed(1)} MiB (${figures.heapSamples} samples)`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});

// The steps of the application's start as the page marks them (user-timing marks "start:<step>"),
// read after a full start and printed as medians beside a benchmark's cold figure.
import type { Page } from 'playwright-core';

import { median } from './bare-floor';

/** The marks the application leaves on its start, in the order they are printed. */
const START_STEPS = ['election-begun', 'config', 'framework', 'translations', 'election', 'signed-in', 'first-navigation'] as const;

/** In the page: when each step of the start was reached, and the last list read, in ms from the navigation. */
function marksInPage(): Record<string, number> {
  const marks: Record<string, number> = {};
  for (const mark of performance.getEntriesByType('mark')) {
    if (mark.name.startsWith('start:') || mark.name === 'list:read') marks[mark.name] = Math.round(mark.startTime);
  }
  const navigation = performance.getEntriesByType('navigation')[0] as PerformanceNavigationTiming | undefined;
  marks['document loaded'] = Math.round(navigation?.domContentLoadedEventEnd ?? 0);
  marks['screen filled'] = Math.round(performance.now());
  return marks;
}

/** The marks of the start the page has just made, read as soon as its screen was seen filled. */
export const startMarks = (page: Page): Promise<Record<string, number>> => page.evaluate(marksInPage);

/** "document loaded 179 ms, election-begun 309 ms, …": each step's median over the runs. */
export function startBreakdown(runs: readonly Record<string, number>[]): string {
  const steps = ['document loaded', ...START_STEPS.map((step) => `start:${step}`), 'list:read', 'screen filled'];
  const at = (name: string) => median(runs.map((marks) => marks[name] ?? Number.NaN));
  const named = (name: string) => name.replace('start:', '').replace('list:read', 'last list read');
  return steps
    .filter((name) => runs.some((marks) => name in marks))
    .map((name) => `${named(name)} ${at(name)} ms`)
    .join(', ');
}

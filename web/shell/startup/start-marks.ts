/**
 * The steps of the start that a performance profile names: each leaves a user-timing mark
 * "start:<step>" the first time it is reached (tools and benchmarks read them; nothing in the
 * application does).
 */
export type StartStep = 'election-begun' | 'config' | 'framework' | 'election' | 'translations' | 'signed-in' | 'first-navigation' | 'list-read';

const reached = new Set<StartStep>();

export function markStart(step: StartStep): void {
  if (reached.has(step)) return;
  reached.add(step);
  globalThis.performance?.mark?.(`start:${step}`);
}

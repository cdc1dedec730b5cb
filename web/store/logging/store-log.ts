import { engineLogger, type EngineLogger } from '../../modes/core';

/** Debug timings of long store operations. */
export interface EngineTimers {
  time(label: string): void;
  timeEnd(label: string): void;
}

const noTimers: EngineTimers = { time: () => undefined, timeEnd: () => undefined };
let timers: EngineTimers = noTimers;

/** The shell hands in its own timers, the engine runs without; returns the timers it replaces. */
export function setEngineTimers(next: EngineTimers): EngineTimers {
  const previous = timers;
  timers = next;
  return previous;
}

/**
 * The store's logging: the engine's named loggers, which follow the factory the shell sets for the
 * whole engine (console lines until then), and the timers above.
 */
export const StoreLog = {
  get: (name: string): EngineLogger => engineLogger(name),
  time: (label: string): void => timers.time(label),
  timeEnd: (label: string): void => timers.timeEnd(label),
};

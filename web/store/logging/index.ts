import { engineLogger, type EngineLogger } from '../../modes/core';

// The engine's logger seam: the store and the managers log through the named loggers of the mode
// core and through these timers, and the shell binds both to its logging. Unbound, log lines go
// to the console and the timers stay silent.

/** Console timers of long engine steps. */
export interface EngineTimers {
  time(label: string): void;
  timeEnd(label: string): void;
}

const SILENT: EngineTimers = { time: () => undefined, timeEnd: () => undefined };
let timers: EngineTimers = SILENT;

/** Returns the timers it replaces. */
export function setEngineTimers(next: EngineTimers): EngineTimers {
  const previous = timers;
  timers = next;
  return previous;
}

export const EngineLog = {
  get: (name: string): EngineLogger => engineLogger(name),
  time: (label: string): void => timers.time(label),
  timeEnd: (label: string): void => timers.timeEnd(label),
};

export type { EngineLogger };

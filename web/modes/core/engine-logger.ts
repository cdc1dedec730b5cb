/** What the draws log through; the shell hands in its named loggers, the engine runs without them. */
export interface EngineLogger {
  debug(...args: unknown[]): void;
  info(...args: unknown[]): void;
  warn(...args: unknown[]): void;
  error(...args: unknown[]): void;
}

export type EngineLoggerFactory = (name: string) => EngineLogger;

const consoleLoggers: EngineLoggerFactory = (name) => ({
  debug: (...args) => console.debug(`[${name}]`, ...args),
  info: (...args) => console.info(`[${name}]`, ...args),
  warn: (...args) => console.warn(`[${name}]`, ...args),
  error: (...args) => console.error(`[${name}]`, ...args),
});

let factory: EngineLoggerFactory = consoleLoggers;

/** Returns the factory it replaces. */
export function setEngineLoggerFactory(next: EngineLoggerFactory): EngineLoggerFactory {
  const previous = factory;
  factory = next;
  return previous;
}

/** A logger by name that follows the factory set at the time of each call. */
export function engineLogger(name: string): EngineLogger {
  return {
    debug: (...args) => factory(name).debug(...args),
    info: (...args) => factory(name).info(...args),
    warn: (...args) => factory(name).warn(...args),
    error: (...args) => factory(name).error(...args),
  };
}

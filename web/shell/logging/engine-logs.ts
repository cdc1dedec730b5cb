import { setEngineLoggerFactory, type EngineLoggerFactory } from '../../modes/core';
import { setEngineTimers } from '../../store/logging/store-log';
import { Logger } from './logger';

/**
 * Sends the log lines and timings of the engine (draws, store, management) through the named
 * loggers; returns the factory it replaced.
 */
export function routeEngineLogs(): EngineLoggerFactory {
  setEngineTimers(Logger);
  return setEngineLoggerFactory((name) => Logger.get(name));
}

import { setEngineLoggerFactory, type EngineLoggerFactory } from '../../modes/core';
import { setEngineTimers } from '../../store/logging';
import { Logger } from './logger';

/**
 * Sends the engine's log lines through the named loggers and its timers to the console timers
 * (active at debug level); returns the logger factory it replaced.
 */
export function routeEngineLogs(): EngineLoggerFactory {
  setEngineTimers({ time: (label) => Logger.time(label), timeEnd: (label) => Logger.timeEnd(label) });
  return setEngineLoggerFactory((name) => Logger.get(name));
}

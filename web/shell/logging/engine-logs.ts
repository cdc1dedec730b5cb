import { setEngineLoggerFactory, type EngineLoggerFactory } from '../../modes/core';
import { Logger } from './logger';

/** Sends the log lines of the draw engine through the named loggers; returns the factory it replaced. */
export function routeEngineLogs(): EngineLoggerFactory {
  return setEngineLoggerFactory((name) => Logger.get(name));
}

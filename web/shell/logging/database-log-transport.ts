import type { IMeta } from 'tslog';

import { formatLogMessage } from './log-format';
import type { LogRecord } from './logger';
import type { LogStorage } from './log-storage';

/** Feeds the log lines of the loggers into the log database. */
export class DatabaseLogTransport {
  constructor(private readonly logStorage: LogStorage) {}

  getLogStorage(): LogStorage {
    return this.logStorage;
  }

  readonly transport = (record: LogRecord): void => {
    try {
      const metaKey = Object.keys(record).find((key) => key.startsWith('_') && isMeta(record[key]));
      if (metaKey === undefined) {
        console.warn('DatabaseLogTransport: No metadata found in log object');
        return;
      }
      const metadata = record[metaKey] as IMeta;
      const members = Object.entries(record).filter(([key]) => key !== metaKey);
      const rawArgs = members.map(([, value]) => value);
      const args = rawArgs.map(storable);
      const meta: Record<string, unknown> = Object.fromEntries(members.map(([key], i) => [key, args[i]]));
      if (metadata.path !== undefined) meta['path'] = storable(metadata.path);
      meta['runtime'] = metadata.runtime;
      meta['date'] = metadata.date;
      const level = metadata.logLevelName ? metadata.logLevelName.toLowerCase() : 'info';
      this.logStorage.addLog(level, formatLogMessage(rawArgs), meta, loggerNameOf(metadata), args);
    } catch (error) {
      console.error('DatabaseLogTransport error:', error);
    }
  };
}

function isMeta(value: unknown): value is IMeta {
  return typeof value === 'object' && value !== null && 'logLevelName' in value;
}

function loggerNameOf(metadata: IMeta): string | undefined {
  if (metadata.name) return metadata.name;
  return metadata.parentNames?.length ? metadata.parentNames.join('.') : undefined;
}

/**
 * A copy that the database and the fallback list can hold: plain JSON data. Values that
 * cannot be copied so (cycles, functions) are kept as their text, never failing the batch.
 */
function storable(value: unknown): unknown {
  if (typeof value !== 'object' || value === null) return typeof value === 'function' ? String(value) : value;
  try {
    return JSON.parse(JSON.stringify(value, dropNativeError)) as unknown;
  } catch {
    return '[Circular]';
  }
}

function dropNativeError(key: string, value: unknown): unknown {
  return key === 'nativeError' ? undefined : value;
}

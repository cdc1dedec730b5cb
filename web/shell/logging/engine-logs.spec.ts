import { afterEach, describe, expect, it } from 'vitest';

import { engineLogger, setEngineLoggerFactory, type EngineLoggerFactory } from '../../modes/core';
import { routeEngineLogs } from './engine-logs';
import { Logger, loggerDisplayName, type LogRecord } from './logger';

let previous: EngineLoggerFactory | undefined;
afterEach(() => {
  if (previous) setEngineLoggerFactory(previous);
});

describe('routeEngineLogs', () => {
  it('hands the engine\'s log lines to the named logger of the same name', () => {
    const records: LogRecord[] = [];
    Logger.attachTransport((record) => records.push(record));
    previous = routeEngineLogs();
    engineLogger('SwissPairing').warn('no pairing for %s', 'round 3');
    const record = records.find((r) => r['0'] === 'no pairing for %s');
    expect(record?._meta).toMatchObject({ name: loggerDisplayName('SwissPairing'), logLevelName: 'WARN' });
  });
});

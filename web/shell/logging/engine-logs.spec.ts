import { afterEach, describe, expect, it, vi } from 'vitest';

import { engineLogger, setEngineLoggerFactory, type EngineLoggerFactory } from '../../modes/core';
import { EngineLog } from '../../store/logging';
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

  it('hands the engine\'s timers to the console timers of the debug level', () => {
    previous = routeEngineLogs();
    const time = vi.spyOn(Logger, 'time');
    EngineLog.time('newRound');
    expect(time).toHaveBeenCalledWith('newRound');
    time.mockRestore();
  });
});

import { describe, expect, it, vi } from 'vitest';

import { DatabaseLogTransport } from './database-log-transport';
import { errorMessageOf } from '../../store/logging/error-message';
import { formatLogMessage, valueAsText } from './log-format';
import { Logger, loggerDisplayName, type LogRecord } from './logger';
import type { LogStorage } from './log-storage';

describe('loggerDisplayName', () => {
  it.each([
    ['TournamentManager', '[TournamentManager]   '],
    ['ABCDEFGHIJKLMNOPQRSTUVWXY', '[ABCDEFGHIJKLMNOPQRS.]'],
    ['ABCDEFGHIJKLMNOPQRST', '[ABCDEFGHIJKLMNOPQRST]'],
  ])('%s -> %s', (name, display) => {
    expect(loggerDisplayName(name)).toBe(display);
    expect(loggerDisplayName(name)).toHaveLength(22);
  });

  it('shares one logger between long names that agree in their first 19 characters', () => {
    expect(Logger.get('ABCDEFGHIJKLMNOPQRSxx')).toBe(Logger.get('ABCDEFGHIJKLMNOPQRSyy'));
  });
});

describe('formatLogMessage', () => {
  const circular: Record<string, unknown> = { a: 1 };
  circular['self'] = circular;

  it.each<[string, unknown[], string]>([
    ['no arguments', [], ''],
    ['directives in order', ['%s of %d done', '3', 10], '3 of 10 done'],
    ['escaped percent', ['100%% sure %s', 'x'], '100% sure x'],
    ['directive without argument stays', ['a %s %s', 'b'], 'a b %s'],
    ['%d of a non-number', ['n=%d', 'abc'], 'n=NaN'],
    ['%j as compact JSON', ['v=%j', { a: [1, 2] }], 'v={"a":[1,2]}'],
    ['%j of a cycle', ['v=%j', circular], 'v=[Circular]'],
    ['rest appended', ['done', { a: 1 }], 'done {\n  "a": 1\n}'],
    ['first argument not a text', [3, 'sets', null, undefined], '3 sets null undefined'],
    ['a cyclic value alone', [circular], '"[Circular]"'],
  ])('%s', (_case, args, message) => {
    expect(formatLogMessage(args)).toBe(message);
  });

  it('writes an error with its name, message and stack', () => {
    const error = new TypeError('bad');
    expect(valueAsText(error)).toBe(`TypeError: bad\n${error.stack}`);
  });
});

describe('errorMessageOf', () => {
  class Odd {}
  it.each<[unknown, string]>([
    [new Error('boom'), 'boom'],
    ['plain text', 'plain text'],
    [{ errorMessage: 'from server' }, 'from server'],
    [{ name: 'HttpError' }, 'HttpError'],
    [{ error: { message: 'nested' } }, 'nested'],
    [new Odd(), 'Odd'],
    [42, 'Unknown error: 42'],
  ])('%o -> %s', (value, text) => {
    expect(errorMessageOf(value)).toBe(text);
  });
});

describe('Logger and DatabaseLogTransport', () => {
  function capture(): { addLog: ReturnType<typeof vi.fn>; transport: DatabaseLogTransport } {
    const addLog = vi.fn();
    const transport = new DatabaseLogTransport({ addLog } as unknown as LogStorage);
    return { addLog, transport };
  }

  it('stores the members of a single object argument as meta and in the message', () => {
    const { addLog, transport } = capture();
    const logger = Logger.get('SingleObjectTest');
    Logger.attachTransport(transport.transport);
    logger.info({ count: 3, unit: 'sets' });

    expect(addLog).toHaveBeenCalledTimes(1);
    const [level, message, meta, loggerName, args] = addLog.mock.calls[0]!;
    expect(level).toBe('info');
    expect(message).toBe('3 sets');
    expect(meta).toMatchObject({ count: 3, unit: 'sets' });
    expect(meta).toHaveProperty('runtime');
    expect(meta).toHaveProperty('date');
    expect(loggerName).toBe(loggerDisplayName('SingleObjectTest'));
    expect(args).toEqual([3, 'sets']);
  });

  it('gives loggers created after attaching the transport the same transport', () => {
    const { addLog, transport } = capture();
    Logger.attachTransport(transport.transport);
    Logger.get('CreatedLaterTest').warn('late %s', 'logger');
    expect(addLog).toHaveBeenCalledWith('warn', 'late logger', expect.any(Object), loggerDisplayName('CreatedLaterTest'), [
      'late %s',
      'logger',
    ]);
  });

  it('still runs the other transports when one throws, and reports it on the console', () => {
    const { addLog, transport } = capture();
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    // Throws once only, so the loggers of later tests stay quiet.
    let broken = true;
    Logger.attachTransport(() => {
      if (broken) {
        broken = false;
        throw new Error('sink down');
      }
    });
    Logger.attachTransport(transport.transport);
    Logger.get('ThrowingSinkTest').warn('still stored');
    expect(addLog).toHaveBeenCalledTimes(1);
    expect(error).toHaveBeenCalled();
    error.mockRestore();
  });

  it('filters a debug line of a named logger while the level is info', () => {
    const { addLog, transport } = capture();
    const logger = Logger.get('LevelTest');
    Logger.attachTransport(transport.transport);
    const console = vi.spyOn(globalThis.console, 'log').mockImplementation(() => undefined);
    Logger.setLogLevel('info');
    logger.debug('hidden');
    expect(addLog).not.toHaveBeenCalled();
    expect(console).not.toHaveBeenCalled();
    console.mockRestore();
  });

  it('falls back to info for an unknown level name', () => {
    const { addLog, transport } = capture();
    Logger.attachTransport(transport.transport);
    expect(Logger.setLogLevel('verbose')).toBe(3);
    expect(addLog).toHaveBeenCalledWith('error', 'Invalid log level verbose', expect.any(Object), undefined, [
      'Invalid log level verbose',
    ]);
    expect(Logger.setLogLevel('debug')).toBe(2);
    Logger.setLogLevel();
  });

  it('drops a record without metadata with a warning', () => {
    const { addLog, transport } = capture();
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    transport.transport({ 0: 'no meta' } as LogRecord);
    expect(warn).toHaveBeenCalledWith('DatabaseLogTransport: No metadata found in log object');
    expect(addLog).not.toHaveBeenCalled();
    warn.mockRestore();
  });

  it('stores an error argument as a plain object with name, message and stack', () => {
    const { addLog, transport } = capture();
    Logger.attachTransport(transport.transport);
    Logger.get('ErrorArgTest').error('failed:', new Error('disk full'));
    const args = addLog.mock.calls[0]![4] as unknown[];
    expect(args[1]).toMatchObject({ name: 'Error', message: 'disk full' });
    expect(JSON.parse(JSON.stringify(args))).toEqual(args);
  });
});

import 'fake-indexeddb/auto';

import { afterEach, describe, expect, it, vi } from 'vitest';

import { FAILED_LOGS_KEY, LogDatabase, logEntryAsText, LogStorage, type KeyValueStorage, type LogEntry } from './log-storage';

class MemoryStorage implements KeyValueStorage {
  readonly items = new Map<string, string>();
  getItem(key: string): string | null {
    return this.items.get(key) ?? null;
  }
  setItem(key: string, value: string): void {
    this.items.set(key, value);
  }
  removeItem(key: string): void {
    this.items.delete(key);
  }
}

let databaseCounter = 0;
const storages: LogStorage[] = [];

function open(storage = new MemoryStorage(), name = `pel-logs-test-${databaseCounter++}`) {
  const database = new LogDatabase(name);
  const logStorage = new LogStorage({ database, storage });
  storages.push(logStorage);
  return { logStorage, database, storage };
}

function entry(timestamp: number, id = String(timestamp)): LogEntry {
  return { _id: id, timestamp, level: 'info', message: `m${id}`, meta: {}, argumentsArray: [] };
}

function fallbackList(storage: MemoryStorage): LogEntry[] {
  return JSON.parse(storage.getItem(FAILED_LOGS_KEY) ?? '[]') as LogEntry[];
}

afterEach(async () => {
  vi.restoreAllMocks();
  for (const s of storages.splice(0)) await s.destroy();
});

describe('LogStorage', () => {
  it('writes queued entries in one flush and keeps the newest maxLogEntries', async () => {
    vi.spyOn(console, 'log').mockImplementation(() => undefined);
    const { logStorage, database } = open();
    logStorage.configure({ maxLogEntries: 300 });
    await database.logs.bulkPut(Array.from({ length: 301 }, (_, i) => entry(1_000 + i)));
    logStorage.addLog('info', 'newest', {}, undefined, []);
    await logStorage.flush();

    expect(await logStorage.getLogCount()).toBe(300);
    const oldest = await database.logs.orderBy('timestamp').first();
    expect(oldest?.timestamp).toBe(1_002);
    expect(console.log).toHaveBeenCalledWith('Rolling log: Deleted 2 oldest log entries');
  });

  it('keeps entries that share the cut-off timestamp', async () => {
    const { logStorage, database } = open();
    logStorage.configure({ maxLogEntries: 2 });
    await database.logs.bulkPut([entry(1, 'a'), entry(1, 'b'), entry(1, 'c')]);
    logStorage.addLog('info', 'x', {}, undefined, []);
    await logStorage.flush();
    expect(await logStorage.getLogCount()).toBe(4);
  });

  it('collects failed writes in the bounded fallback list and moves them into the database at the next start', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    vi.spyOn(console, 'log').mockImplementation(() => undefined);
    const name = `pel-logs-fallback-${databaseCounter++}`;
    const first = open(undefined, name);
    vi.spyOn(first.database.logs, 'bulkPut').mockRejectedValue(new Error('quota'));

    for (let batch = 0; batch < 3; batch++) {
      for (let i = 0; i < 400; i++) first.logStorage.addLog('info', `line ${batch * 400 + i}`, {}, undefined, []);
      await first.logStorage.flush();
    }
    const list = fallbackList(first.storage);
    expect(list).toHaveLength(1000);
    expect(list[0]!.message).toBe('line 200');
    expect(list[999]!.message).toBe('line 1199');
    expect(console.log).toHaveBeenCalledWith('Saved 400 logs to localStorage (total: 1000)');
    // Stored entries, then the fallback list, then the queue.
    first.logStorage.addLog('info', 'queued', {}, undefined, []);
    expect((await first.logStorage.exportLogs()).map((e) => e.message).slice(-2)).toEqual(['line 1199', 'queued']);
    // Destroying flushes the queued line, which also lands in the full list.
    await first.logStorage.destroy();
    expect(fallbackList(first.storage).at(-1)!.message).toBe('queued');
    vi.mocked(first.database.logs.bulkPut).mockRestore();

    const second = open(first.storage, name);
    await second.logStorage.ready;
    expect(await second.logStorage.getLogCount()).toBe(1000);
    expect(first.storage.getItem(FAILED_LOGS_KEY)).toBeNull();
    expect(console.log).toHaveBeenCalledWith('Successfully retried 1000 logs from localStorage to database');
  });

  it('keeps what is queued or still being written for the next start when the page goes away', async () => {
    vi.spyOn(console, 'log').mockImplementation(() => undefined);
    const name = `pel-logs-gone-${databaseCounter++}`;
    const first = open(undefined, name);
    let finishWrite!: () => void;
    const write = new Promise<string>((resolve) => (finishWrite = () => resolve('')));
    vi.spyOn(first.database.logs, 'bulkPut').mockReturnValue(write as ReturnType<typeof first.database.logs.bulkPut>);
    first.logStorage.addLog('info', 'being written', {}, undefined, []);
    const flushing = first.logStorage.flush();
    first.logStorage.addLog('info', 'queued', {}, undefined, []);
    first.logStorage.keepPendingForNextStart();
    expect(fallbackList(first.storage).map((e) => e.message)).toEqual(['being written', 'queued']);
    finishWrite();
    await flushing;
    vi.mocked(first.database.logs.bulkPut).mockRestore();

    const second = open(first.storage, name);
    await second.logStorage.ready;
    expect((await second.logStorage.exportLogs()).map((e) => e.message).sort()).toEqual(['being written', 'queued']);
  });

  it('keeps the fallback list when the retry fails', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    vi.spyOn(console, 'log').mockImplementation(() => undefined);
    const storage = new MemoryStorage();
    storage.setItem(FAILED_LOGS_KEY, JSON.stringify([entry(5)]));
    const database = new LogDatabase(`pel-logs-retry-${databaseCounter++}`);
    vi.spyOn(database.logs, 'bulkPut').mockRejectedValue(new Error('locked'));
    const logStorage = new LogStorage({ database, storage });
    storages.push(logStorage);
    await logStorage.ready;

    expect(fallbackList(storage)).toHaveLength(1);
    expect(console.error).toHaveBeenCalledWith('LocalStorage retry failed, will try again later:', expect.any(Error));
  });

  it('treats an unreadable fallback list as empty', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const storage = new MemoryStorage();
    storage.setItem(FAILED_LOGS_KEY, '{not json');
    const { logStorage } = open(storage);
    await logStorage.ready;
    expect(console.error).toHaveBeenCalledWith('Failed to parse logs from localStorage:', expect.any(SyntaxError));
    expect(await logStorage.exportLogs()).toEqual([]);
  });

  it('makes ids of the creation time and six random characters', () => {
    const { logStorage } = open();
    logStorage.addLog('info', 'x', {}, '[A]', []);
    return logStorage.exportLogs().then(([stored]) => {
      expect(stored!._id).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z-[0-9a-z]{6}$/);
      expect(stored!.loggerName).toBe('[A]');
    });
  });
});

describe('logEntryAsText', () => {
  const base = { _id: 'x', timestamp: Date.UTC(2026, 2, 1, 10, 15, 30), message: 'went wrong', loggerName: '[Sync]' };

  it('writes Berlin time, level, logger and message', () => {
    const text = logEntryAsText({ ...base, level: 'info', meta: { a: 1 }, argumentsArray: ['went wrong'] });
    expect(text).toBe('2026-03-01 11:15:30 - INFO [Sync] went wrong');
  });

  it('appends arguments and meta to warnings and errors', () => {
    const text = logEntryAsText({ ...base, level: 'error', meta: { path: 'p' }, argumentsArray: ['went wrong', 3] });
    expect(text).toBe('2026-03-01 11:15:30 - ERROR [Sync] went wrongArguments:\n ["went wrong",3]Meta:\n {"path":"p"}');
  });
});

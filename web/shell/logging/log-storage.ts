import Dexie, { type Table } from 'dexie';

/** One stored log line. */
export interface LogEntry {
  _id: string;
  timestamp: number;
  level: string;
  message: string;
  meta: Record<string, unknown>;
  loggerName?: string;
  argumentsArray: unknown[];
}

export interface LogStorageConfig {
  /** Rolling limit of the log database. */
  maxLogEntries: number;
  /** Period of the batched writes. */
  batchIntervalMs: number;
  /** Size of the local-storage fallback list. */
  maxLocalStorageEntries: number;
}

export const DEFAULT_LOG_STORAGE_CONFIG: LogStorageConfig = {
  maxLogEntries: 5000,
  batchIntervalMs: 1000,
  maxLocalStorageEntries: 1000,
};

export const LOG_DATABASE_NAME = 'pel-logs';
export const FAILED_LOGS_KEY = 'pel-failed-logs';

/** The local log database: one table `logs` keyed by `_id` and indexed on `timestamp`. */
export class LogDatabase extends Dexie {
  logs!: Table<LogEntry, string>;

  constructor(name: string = LOG_DATABASE_NAME) {
    super(name);
    this.version(1).stores({ logs: '&_id, timestamp' });
  }
}

/** The part of the Web Storage interface the fallback list needs. */
export type KeyValueStorage = Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>;

export interface LogStorageDeps {
  database?: LogDatabase;
  storage?: KeyValueStorage;
}

/**
 * The rolling log database. Log calls only queue entries; a timer writes the queue in one
 * bulk write per period, so logging never waits for storage. Entries whose write fails are
 * kept in a bounded local-storage list and retried at the next start.
 */
export class LogStorage {
  private static shared: LogStorage | undefined;

  private settings: LogStorageConfig = { ...DEFAULT_LOG_STORAGE_CONFIG };
  private queue: LogEntry[] = [];
  /** The batch of the flush that is being written. */
  private writing: LogEntry[] = [];
  private timer: ReturnType<typeof setInterval> | undefined;
  private readonly database: LogDatabase;
  private readonly storage: KeyValueStorage | undefined;
  /** Settles when the fallback list of the previous session has been retried. */
  readonly ready: Promise<void>;

  /** The application's one log storage, created on first use. */
  static instance(): LogStorage {
    LogStorage.shared ??= new LogStorage();
    return LogStorage.shared;
  }

  constructor(deps: LogStorageDeps = {}) {
    this.database = deps.database ?? new LogDatabase();
    this.storage = deps.storage ?? globalThis.localStorage;
    this.startTimer();
    this.ready = this.retryFailedLogs();
  }

  get config(): LogStorageConfig {
    return { ...this.settings };
  }

  configure(settings: Partial<LogStorageConfig>): void {
    this.settings = { ...this.settings, ...settings };
    if (settings.batchIntervalMs !== undefined) this.startTimer();
  }

  addLog(
    level: string,
    message: string,
    meta: Record<string, unknown>,
    loggerName: string | undefined,
    args: unknown[],
  ): void {
    const now = new Date();
    const entry: LogEntry = {
      _id: `${now.toISOString()}-${Math.random().toString(36).slice(2, 8).padEnd(6, '0')}`,
      timestamp: now.getTime(),
      level,
      message,
      meta,
      argumentsArray: args,
    };
    if (loggerName !== undefined) entry.loggerName = loggerName;
    this.queue.push(entry);
  }

  async flush(): Promise<void> {
    if (this.queue.length === 0) return;
    const batch = this.queue;
    this.queue = [];
    this.writing = batch;
    try {
      await this.database.logs.bulkPut(batch);
    } catch (error) {
      console.error('Failed to save logs to database:', error);
      this.saveToFallbackList(batch);
      return;
    } finally {
      if (this.writing === batch) this.writing = [];
    }
    await this.applyRollingLimit();
  }

  /**
   * For a page that goes away, whose database writes may not finish: what is queued or still being
   * written goes into the fallback list at once, which the next start writes (under the same ids, so
   * nothing is stored twice).
   */
  keepPendingForNextStart(): void {
    const pending = [...this.writing, ...this.queue];
    this.queue = [];
    this.writing = [];
    if (pending.length) this.saveToFallbackList(pending);
  }

  async getLogCount(): Promise<number> {
    try {
      return await this.database.logs.count();
    } catch (error) {
      console.error('Failed to get log count:', error);
      return 0;
    }
  }

  async clearAllLogs(): Promise<void> {
    try {
      await this.database.logs.clear();
    } catch (error) {
      console.error('Failed to clear logs:', error);
    }
  }

  /** Stored entries in `_id` order, then the fallback list, then what still waits for a flush. */
  async exportLogs(): Promise<LogEntry[]> {
    try {
      const stored = await this.database.logs.orderBy('_id').toArray();
      return [...stored, ...this.readFallbackList(), ...this.queue];
    } catch (error) {
      console.error('Failed to export logs:', error);
      return [];
    }
  }

  async exportLogsAsText(): Promise<string> {
    return (await this.exportLogs()).map(logEntryAsText).join('\n');
  }

  /** Stops the timer and writes what is queued. */
  async destroy(): Promise<void> {
    this.stopTimer();
    try {
      await this.flush();
    } catch (error) {
      console.error('Failed to flush logs on destroy:', error);
    }
  }

  private startTimer(): void {
    this.stopTimer();
    this.timer = setInterval(() => {
      this.flush().catch((error: unknown) => console.error('Batch log processing failed:', error));
    }, this.settings.batchIntervalMs);
  }

  private stopTimer(): void {
    if (this.timer !== undefined) clearInterval(this.timer);
    this.timer = undefined;
  }

  /** Keeps the newest `maxLogEntries`; entries sharing the cut-off timestamp stay. */
  private async applyRollingLimit(): Promise<void> {
    try {
      const limit = this.settings.maxLogEntries;
      if ((await this.database.logs.count()) <= limit) return;
      const cutOff = await this.database.logs.orderBy('timestamp').reverse().offset(limit - 1).first();
      if (!cutOff) return;
      const deleted = await this.database.logs.where('timestamp').below(cutOff.timestamp).delete();
      if (deleted > 0) console.log(`Rolling log: Deleted ${deleted} oldest log entries`);
    } catch (error) {
      console.error('Failed to maintain log limit:', error);
    }
  }

  private saveToFallbackList(entries: LogEntry[]): void {
    try {
      const list = [...this.readFallbackList(), ...entries].slice(-this.settings.maxLocalStorageEntries);
      this.requireStorage().setItem(FAILED_LOGS_KEY, JSON.stringify(list));
      console.log(`Saved ${entries.length} logs to localStorage (total: ${list.length})`);
    } catch (error) {
      console.error('Failed to save logs to localStorage:', error);
    }
  }

  private readFallbackList(): LogEntry[] {
    try {
      const text = this.storage?.getItem(FAILED_LOGS_KEY);
      if (!text) return [];
      const list: unknown = JSON.parse(text);
      return Array.isArray(list) ? (list as LogEntry[]) : [];
    } catch (error) {
      console.error('Failed to parse logs from localStorage:', error);
      return [];
    }
  }

  private async retryFailedLogs(): Promise<void> {
    const list = this.readFallbackList();
    if (list.length === 0) return;
    console.log(`Loaded ${list.length} logs from localStorage for retry`);
    try {
      await this.database.logs.bulkPut(list);
    } catch (error) {
      console.error('LocalStorage retry failed, will try again later:', error);
      return;
    }
    this.storage?.removeItem(FAILED_LOGS_KEY);
    console.log(`Successfully retried ${list.length} logs from localStorage to database`);
    await this.applyRollingLimit();
  }

  private requireStorage(): KeyValueStorage {
    if (!this.storage) throw new Error('localStorage is not available');
    return this.storage;
  }
}

const BERLIN_TIME = new Intl.DateTimeFormat('en-GB', {
  timeZone: 'Europe/Berlin',
  year: 'numeric',
  month: '2-digit',
  day: '2-digit',
  hour: '2-digit',
  minute: '2-digit',
  second: '2-digit',
  hourCycle: 'h23',
});

function berlinTime(timestamp: number): string {
  const parts = Object.fromEntries(BERLIN_TIME.formatToParts(timestamp).map((p) => [p.type, p.value]));
  return `${parts['year']}-${parts['month']}-${parts['day']} ${parts['hour']}:${parts['minute']}:${parts['second']}`;
}

const DETAILED_LEVELS = new Set(['warn', 'error', 'fatal']);

/** One line of the text export; warnings and errors carry their arguments and meta. */
export function logEntryAsText(entry: LogEntry): string {
  let line = `${berlinTime(entry.timestamp)} - ${entry.level.toUpperCase()} ${entry.loggerName ?? ''} ${entry.message}`;
  if (DETAILED_LEVELS.has(entry.level)) {
    if (entry.argumentsArray?.length) line += `Arguments:\n ${safeJson(entry.argumentsArray)}`;
    if (entry.meta && Object.keys(entry.meta).length > 0) line += `Meta:\n ${safeJson(entry.meta)}`;
  }
  return line;
}

function safeJson(value: unknown): string {
  try {
    return JSON.stringify(value);
  } catch {
    return '[Circular]';
  }
}

import { closeSync, existsSync, fstatSync, fsyncSync, ftruncateSync, openSync, readFileSync, readSync, renameSync, rmSync } from 'node:fs';
import { DiskWriteError, isDiskError, writeAll } from '../storage/disk-write.js';
import { asidePath, writeFileDurably } from '../storage/json-file.js';
import type { StoredTransaction } from './stored-transaction.js';

/** The first line of a tournament's log. */
export interface TournamentHeader {
  ownerId: string;
  tournamentId: string;
}

/** Where a log was found damaged: what was after that byte is kept aside, not served. */
export interface LogDamage {
  offset: number;
}

/** A tournament's log as read: its header and every push in the order it was taken. */
export interface TournamentLogContent {
  header: TournamentHeader;
  pushes: StoredTransaction[][];
  /** The log's length on disk. */
  bytes: number;
  damage?: LogDamage;
}

export interface TournamentLogFiles {
  path: string;
  /** Where the earlier whole-file layout kept the same tournament. */
  legacyPath: string;
  tournamentId: string;
}

const NEWLINE = 0x0a;

const line = (value: unknown) => Buffer.from(`${JSON.stringify(value)}\n`, 'utf8');

const isObject = (value: unknown): value is Record<string, unknown> => typeof value === 'object' && value !== null && !Array.isArray(value);

/** What replaying a push needs of each transaction; a line that lacks it was damaged on disk. */
const isPush = (value: unknown): value is StoredTransaction[] =>
  Array.isArray(value) &&
  value.every(
    (transaction) =>
      isObject(transaction) &&
      typeof transaction['_id'] === 'string' &&
      typeof transaction['_rev'] === 'string' &&
      typeof transaction['internalId'] === 'string' &&
      Number.isInteger(transaction['number']) &&
      isObject(transaction['sync']) &&
      (transaction['sync']['deleted'] === 0 || transaction['sync']['deleted'] === 1),
  );

const utf8 = new TextDecoder('utf-8', { fatal: true });

/** The line's JSON value, or nothing when the bytes are no JSON text (or not UTF-8). */
function parseLine(bytes: Buffer): unknown {
  try {
    return JSON.parse(utf8.decode(bytes));
  } catch {
    return undefined;
  }
}

/** The JSON value of a file's first line, or nothing when there is none or it does not parse. */
function firstLine(path: string): unknown {
  const fd = openSync(path, 'r');
  try {
    const chunk = Buffer.alloc(4096);
    let text = Buffer.alloc(0);
    for (let position = 0; ; position += chunk.length) {
      const read = readSync(fd, chunk, 0, chunk.length, position);
      text = Buffer.concat([text, chunk.subarray(0, read)]);
      const end = text.indexOf(NEWLINE);
      if (end >= 0) return parseLine(text.subarray(0, end));
      if (read < chunk.length) return undefined;
    }
  } finally {
    closeSync(fd);
  }
}

/**
 * One tournament on disk: a header line, then one line per push holding the transactions it took.
 * A push is acknowledged only once all its bytes are appended and fsynced; a write the disk cannot take
 * whole is taken back. JSON text holds no raw line break, so a push cut short by a killed process is
 * exactly an unterminated last line. A line damaged on disk costs that line and what follows it: those
 * bytes are set aside beside the log, and the pushes before it are served.
 */
export class TournamentLog {
  readonly path: string;
  private readonly legacyPath: string;
  private readonly tournamentId: string;

  constructor({ path, legacyPath, tournamentId }: TournamentLogFiles) {
    this.path = path;
    this.legacyPath = legacyPath;
    this.tournamentId = tournamentId;
  }

  exists(): boolean {
    return existsSync(this.path) || existsSync(this.legacyPath);
  }

  /** Starts the log with its first push in one durable write, so that a header is never torn. */
  create(header: TournamentHeader, transactions: readonly StoredTransaction[]): number {
    const content = Buffer.concat([line(header), line(transactions)]);
    writeFileDurably(this.path, content);
    return content.length;
  }

  /**
   * Appends one push after the `length` bytes acknowledged so far; answers the bytes written. On a
   * disk that cannot take it whole the log is cut back to those bytes and `DiskWriteError` is thrown.
   */
  append(transactions: readonly StoredTransaction[], length: number): number {
    const content = line(transactions);
    const fd = openSync(this.path, 'r+');
    try {
      // Bytes beyond what was acknowledged are left of a write that failed and could not be taken back.
      if (fstatSync(fd).size !== length) ftruncateSync(fd, length);
      writeAll(fd, content, length);
      fsyncSync(fd);
    } catch (error) {
      this.cutBack(fd, length);
      throw isDiskError(error) ? new DiskWriteError(this.path, error.code!) : error;
    } finally {
      closeSync(fd);
    }
    return content.length;
  }

  private cutBack(fd: number, length: number): void {
    try {
      ftruncateSync(fd, length);
      fsyncSync(fd);
    } catch (error) {
      // The next append cuts the log back before it writes; a read drops an unterminated tail.
      console.error(`tournament log ${this.path}: could not take back a failed write at byte ${length}`, error);
    }
  }

  /** The header alone, read from the log's start; a damaged header is handled as `read` does. */
  header(): TournamentHeader | undefined {
    this.migrate();
    if (!existsSync(this.path)) return undefined;
    const header = firstLine(this.path);
    return this.isOwnHeader(header) ? header : this.read()?.header;
  }

  /** The tournament id a log's header names, read without knowing it in advance. */
  static tournamentIn(path: string): string | undefined {
    const header = firstLine(path);
    return isObject(header) && typeof header['tournamentId'] === 'string' ? header['tournamentId'] : undefined;
  }

  private isOwnHeader(value: unknown): value is TournamentHeader {
    return isObject(value) && typeof value['ownerId'] === 'string' && value['tournamentId'] === this.tournamentId;
  }

  /**
   * The whole log. A torn last push (never acknowledged) is dropped from the file; a damaged line and
   * what follows it are set aside, so that new pushes continue a clean log.
   */
  read(): TournamentLogContent | undefined {
    this.migrate();
    if (!existsSync(this.path)) return undefined;
    let content = readFileSync(this.path);
    let end = content.lastIndexOf(NEWLINE) + 1;
    if (end < content.length && end > 0 && isPush(parseLine(content.subarray(end)))) {
      // A whole push that lost only its line feed (damage, or a kill between the two): it is kept.
      this.terminate(content.length);
      content = Buffer.concat([content, Buffer.from([NEWLINE])]);
      end = content.length;
    } else if (end < content.length) {
      console.error(`tournament log ${this.path}: dropped ${content.length - end} bytes of an unfinished push at byte ${end}`);
      this.truncate(end);
    }
    let header: TournamentHeader | undefined;
    const pushes: StoredTransaction[][] = [];
    for (let start = 0; start < end; ) {
      const stop = content.indexOf(NEWLINE, start);
      const value = parseLine(content.subarray(start, stop));
      const valid = header ? isPush(value) : this.isOwnHeader(value);
      if (!valid) return this.setAside(content.subarray(0, end), start, header && { header, pushes, bytes: start, damage: { offset: start } });
      if (header) pushes.push(value as StoredTransaction[]);
      else header = value as TournamentHeader;
      start = stop + 1;
    }
    return header && { header, pushes, bytes: end };
  }

  /**
   * Keeps the bytes from `offset` on in a file beside the log and cuts the log there; with a damaged
   * header the whole file goes aside. A disk that cannot take the copy leaves the log as it is.
   */
  private setAside<T>(content: Buffer, offset: number, kept: T): T {
    const aside = asidePath(this.path);
    if (offset === 0) {
      renameSync(this.path, aside);
    } else {
      writeFileDurably(aside, content.subarray(offset));
      this.truncate(offset);
    }
    console.error(
      `tournament log ${this.path}: damaged at byte ${offset}; the ${content.length - offset} bytes from there on were set aside in ${aside}` +
        (offset === 0 ? ' (the header is damaged: the tournament is not served)' : ''),
    );
    return kept;
  }

  /** Ends the last line of a log of `length` bytes. */
  private terminate(length: number): void {
    const fd = openSync(this.path, 'r+');
    try {
      writeAll(fd, Buffer.from([NEWLINE]), length);
      fsyncSync(fd);
    } finally {
      closeSync(fd);
    }
  }

  private truncate(length: number): void {
    const fd = openSync(this.path, 'r+');
    try {
      ftruncateSync(fd, length);
      fsyncSync(fd);
    } finally {
      closeSync(fd);
    }
  }

  /**
   * Turns a file of the earlier layout into a log; the old file goes once the log is on disk. A file
   * that does not parse is set aside, and the tournament counts as not stored.
   */
  private migrate(): void {
    if (!existsSync(this.legacyPath)) return;
    if (!existsSync(this.path)) {
      const record = parseLine(readFileSync(this.legacyPath));
      const transactions = isObject(record) ? record['transactions'] : undefined;
      if (!this.isOwnHeader(record) || !isPush(transactions)) {
        const aside = asidePath(this.legacyPath);
        renameSync(this.legacyPath, aside);
        console.error(`tournament file ${this.legacyPath}: damaged; set aside in ${aside} (the tournament is not served)`);
        return;
      }
      this.create({ ownerId: record.ownerId, tournamentId: record.tournamentId }, transactions);
    }
    rmSync(this.legacyPath, { force: true });
  }
}

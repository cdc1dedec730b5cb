import { closeSync, existsSync, fsyncSync, ftruncateSync, openSync, readFileSync, readSync, rmSync } from 'node:fs';
import { open, type FileHandle } from 'node:fs/promises';
import { DiskWriteError, isDiskError, writeAll, writeAllInBackground } from '../storage/disk-write.js';
import { asidePath, writeFileDurably, writeFileDurablyInBackground } from '../storage/json-file.js';
import { nextSlice, SLICE } from './slices.js';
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
  /** A second copy of the header, so that a damaged header costs the owner nothing of the tournament's id. */
  ownerPath: string;
  tournamentId: string;
}

/** A log whose header is damaged and whose owner is known from nowhere else: nobody is served or may push. */
export class UnreadableTournamentError extends Error {
  constructor() {
    super('The stored tournament is damaged and cannot be served until it is repaired');
  }
}

const NEWLINE = 0x0a;

const line = (value: unknown) => Buffer.from(`${JSON.stringify(value)}\n`, 'utf8');

/** The JSON text of transactions made beforehand, a few at a time, so that a large push is not written out in one go. */
export type TransactionTexts = WeakMap<StoredTransaction, string>;

/**
 * A push's line in chunks of a slice of transactions each, made between turns of the other requests; from the
 * texts made beforehand where there are any. Together the same bytes as `line`.
 */
export async function pushLineInSlices(transactions: readonly StoredTransaction[], texts?: TransactionTexts): Promise<Buffer[]> {
  const chunks: Buffer[] = [];
  for (let from = 0; from < transactions.length || from === 0; from += SLICE) {
    if (from > 0) await nextSlice();
    const part = transactions.slice(from, from + SLICE).map((transaction) => texts?.get(transaction) ?? JSON.stringify(transaction));
    const last = from + SLICE >= transactions.length;
    chunks.push(Buffer.from(`${from === 0 ? '[' : ','}${part.join(',')}${last ? ']\n' : ''}`, 'utf8'));
  }
  return chunks;
}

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
  private readonly ownerPath: string;
  private readonly tournamentId: string;

  constructor({ path, legacyPath, ownerPath, tournamentId }: TournamentLogFiles) {
    this.path = path;
    this.legacyPath = legacyPath;
    this.ownerPath = ownerPath;
    this.tournamentId = tournamentId;
  }

  exists(): boolean {
    return existsSync(this.path) || existsSync(this.legacyPath);
  }

  /** Starts the log with its first push (its line in chunks, see `pushLineInSlices`) in one durable write, so that a header is never torn. */
  async start(header: TournamentHeader, chunks: readonly Buffer[]): Promise<number> {
    await writeFileDurablyInBackground(this.ownerPath, [line(header)]);
    const content = [line(header), ...chunks];
    try {
      await writeFileDurablyInBackground(this.path, content);
    } catch (error) {
      // A tournament not stored keeps no copy of a header (a full disk needs its space back).
      rmSync(this.ownerPath, { force: true });
      throw error;
    }
    return content.reduce((sum, chunk) => sum + chunk.length, 0);
  }

  /** `start`, at once: for carrying over a file of the earlier layout, which is read at once too. */
  private create(header: TournamentHeader, transactions: readonly StoredTransaction[]): void {
    writeFileDurably(this.ownerPath, line(header));
    try {
      writeFileDurably(this.path, Buffer.concat([line(header), line(transactions)]));
    } catch (error) {
      rmSync(this.ownerPath, { force: true });
      throw error;
    }
  }

  /** The header's copy, when there is one and it names this tournament. */
  private ownerCopy(): TournamentHeader | undefined {
    if (!existsSync(this.ownerPath)) return undefined;
    const copy = parseLine(readFileSync(this.ownerPath).subarray(0, -1));
    return this.isOwnHeader(copy) ? copy : undefined;
  }

  /** Logs stored before the header had a copy get one the first time their header is read whole. */
  private keepOwnerCopy(header: TournamentHeader): void {
    if (existsSync(this.ownerPath)) return;
    try {
      writeFileDurably(this.ownerPath, line(header));
    } catch (error) {
      console.error(`tournament log ${this.path}: could not keep a copy of its header`, error);
    }
  }

  /**
   * Appends one push (its line in chunks) after the `length` bytes acknowledged so far; answers the bytes written.
   * On a disk that cannot take it whole the log is cut back to those bytes and `DiskWriteError` is thrown.
   */
  async append(chunks: readonly Buffer[], length: number): Promise<number> {
    const file = await open(this.path, 'r+');
    try {
      // Bytes beyond what was acknowledged are left of a write that failed and could not be taken back.
      if ((await file.stat()).size !== length) await file.truncate(length);
      const written = await writeAllInBackground(file, chunks, length);
      await file.sync();
      return written;
    } catch (error) {
      await this.cutBack(file, length);
      throw isDiskError(error) ? new DiskWriteError(this.path, error.code!) : error;
    } finally {
      await file.close();
    }
  }

  private async cutBack(file: FileHandle, length: number): Promise<void> {
    try {
      await file.truncate(length);
      await file.sync();
    } catch (error) {
      // The next append cuts the log back before it writes; a read drops an unterminated tail.
      console.error(`tournament log ${this.path}: could not take back a failed write at byte ${length}`, error);
    }
  }

  /** The header alone, read from the log's start; nothing when there is no log or its header is damaged (see `read`). */
  header(): TournamentHeader | undefined {
    this.migrate();
    if (!existsSync(this.path)) return undefined;
    const header = firstLine(this.path);
    if (!this.isOwnHeader(header)) return undefined;
    this.keepOwnerCopy(header);
    return header;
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
      else this.keepOwnerCopy((header = value as TournamentHeader));
      start = stop + 1;
    }
    return header && { header, pushes, bytes: end };
  }

  /**
   * Keeps the bytes from `offset` on in a file beside the log and cuts the log there. A damaged header is
   * written again from its copy, so that the owner keeps the tournament and sends its transactions again;
   * without a copy nobody is served the tournament or may take its id. A disk that cannot take the copy
   * leaves the log as it is.
   */
  private setAside(content: Buffer, offset: number, kept: TournamentLogContent | undefined): TournamentLogContent {
    const owner = offset === 0 ? this.ownerCopy() : undefined;
    if (offset === 0 && !owner) {
      console.error(`tournament log ${this.path}: damaged at byte 0, its header, and no copy of the header is kept: the tournament is not served until it is repaired`);
      throw new UnreadableTournamentError();
    }
    const aside = asidePath(this.path);
    writeFileDurably(aside, content.subarray(offset));
    if (owner) writeFileDurably(this.path, line(owner));
    else this.truncate(offset);
    console.error(
      `tournament log ${this.path}: damaged at byte ${offset}; the ${content.length - offset} bytes from there on were set aside in ${aside}` +
        (owner ? ` (the header is damaged: it is written again from ${this.ownerPath}, and the owner's machines send the transactions again)` : ''),
    );
    return kept ?? { header: owner!, pushes: [], bytes: line(owner).length, damage: { offset: 0 } };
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
   * that does not parse stays as it is, and nobody is served the tournament or may take its id.
   */
  private migrate(): void {
    if (!existsSync(this.legacyPath)) return;
    if (!existsSync(this.path)) {
      const record = parseLine(readFileSync(this.legacyPath));
      const transactions = isObject(record) ? record['transactions'] : undefined;
      if (!this.isOwnHeader(record) || !isPush(transactions)) {
        // Its owner cannot be told: left as it is for a repair, with its id taken.
        console.error(`tournament file ${this.legacyPath}: damaged; the tournament is not served until it is repaired`);
        throw new UnreadableTournamentError();
      }
      this.create({ ownerId: record.ownerId, tournamentId: record.tournamentId }, transactions);
    }
    rmSync(this.legacyPath, { force: true });
  }
}

import { closeSync, existsSync, fsyncSync, ftruncateSync, openSync, readFileSync, readSync, rmSync, writeSync } from 'node:fs';
import { dirname } from 'node:path';
import { writeFileDurably } from '../storage/json-file.js';
import type { StoredTransaction } from './stored-transaction.js';

/** The first line of a tournament's log. */
export interface TournamentHeader {
  ownerId: string;
  tournamentId: string;
}

/** A tournament's log as read: its header and every push in the order it was taken. */
export interface TournamentLogContent {
  header: TournamentHeader;
  pushes: StoredTransaction[][];
  /** The log's length on disk. */
  bytes: number;
}

/** The whole-file layout of earlier versions: one JSON document per tournament. */
interface LegacyRecord extends TournamentHeader {
  transactions: StoredTransaction[];
}

const NEWLINE = 0x0a;

const line = (value: unknown) => Buffer.from(`${JSON.stringify(value)}\n`, 'utf8');

function syncDirectory(path: string): void {
  const fd = openSync(dirname(path), 'r');
  try {
    fsyncSync(fd);
  } finally {
    closeSync(fd);
  }
}

/**
 * One tournament on disk: a header line, then one line per push holding the transactions it took.
 * A push is appended and fsynced before it is acknowledged; JSON text holds no raw line break, so a
 * push cut short by a killed process is exactly an unterminated last line.
 */
export class TournamentLog {
  constructor(
    readonly path: string,
    /** Where the earlier whole-file layout kept the same tournament. */
    private readonly legacyPath: string,
  ) {}

  exists(): boolean {
    return existsSync(this.path) || existsSync(this.legacyPath);
  }

  /** Starts the log with its first push in one durable write, so that a header is never torn. */
  create(header: TournamentHeader, transactions: readonly StoredTransaction[]): number {
    const content = Buffer.concat([line(header), line(transactions)]);
    writeFileDurably(this.path, content);
    syncDirectory(this.path);
    return content.length;
  }

  /** Appends one push; answers the bytes written. */
  append(transactions: readonly StoredTransaction[]): number {
    const content = line(transactions);
    const fd = openSync(this.path, 'a', 0o600);
    try {
      writeSync(fd, content);
      fsyncSync(fd);
    } finally {
      closeSync(fd);
    }
    return content.length;
  }

  /** The header alone, read from the log's start. */
  header(): TournamentHeader | undefined {
    this.migrate();
    if (!existsSync(this.path)) return undefined;
    const fd = openSync(this.path, 'r');
    try {
      const chunk = Buffer.alloc(4096);
      let text = Buffer.alloc(0);
      for (let position = 0; ; position += chunk.length) {
        const read = readSync(fd, chunk, 0, chunk.length, position);
        text = Buffer.concat([text, chunk.subarray(0, read)]);
        const end = text.indexOf(NEWLINE);
        if (end >= 0) return JSON.parse(text.subarray(0, end).toString('utf8')) as TournamentHeader;
        if (read < chunk.length) return undefined;
      }
    } finally {
      closeSync(fd);
    }
  }

  /** The whole log. A torn last push (never acknowledged) is dropped from the file as well. */
  read(): TournamentLogContent | undefined {
    this.migrate();
    if (!existsSync(this.path)) return undefined;
    const content = readFileSync(this.path);
    const end = content.lastIndexOf(NEWLINE) + 1;
    if (end < content.length) this.truncate(end);
    const lines = content.subarray(0, end).toString('utf8').split('\n').slice(0, -1);
    if (lines.length === 0) return undefined;
    const header = JSON.parse(lines[0]) as TournamentHeader;
    return { header, pushes: lines.slice(1).map((text) => JSON.parse(text) as StoredTransaction[]), bytes: end };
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

  /** Turns a file of the earlier layout into a log; the old file goes once the log is on disk. */
  private migrate(): void {
    if (!existsSync(this.legacyPath)) return;
    if (!existsSync(this.path)) {
      const { ownerId, tournamentId, transactions } = JSON.parse(readFileSync(this.legacyPath, 'utf8')) as LegacyRecord;
      this.create({ ownerId, tournamentId }, transactions);
    }
    rmSync(this.legacyPath, { force: true });
  }
}

import { closeSync, existsSync, fsyncSync, mkdirSync, openSync, readdirSync, readFileSync, renameSync, rmSync } from 'node:fs';
import { basename, dirname, join } from 'node:path';
import { open, rename } from 'node:fs/promises';
import { DiskWriteError, isDiskError, writeAll, writeAllInBackground } from './disk-write.js';

/** Makes a folder's entries (a file renamed or made in it) last a power cut. */
export function syncDirectory(dir: string): void {
  const fd = openSync(dir, 'r');
  try {
    fsyncSync(fd);
  } finally {
    closeSync(fd);
  }
}

/**
 * Writes a whole file so that a crash leaves either the old or the new content, never a torn one, and
 * returns only once the new content is what a power cut leaves. A disk that cannot take it all (full,
 * failing) leaves the old content and no unfinished copy behind, and the write fails with `DiskWriteError`.
 */
export function writeFileDurably(path: string, content: string | Buffer, mode = 0o600): void {
  const made = mkdirSync(dirname(path), { recursive: true, mode: 0o700 });
  if (made !== undefined) syncDirectory(dirname(made));
  const temporary = `${path}.${process.pid}.tmp`;
  try {
    const fd = openSync(temporary, 'w', mode);
    try {
      writeAll(fd, typeof content === 'string' ? Buffer.from(content, 'utf8') : content, 0);
      fsyncSync(fd);
    } finally {
      closeSync(fd);
    }
    renameSync(temporary, path);
    // Until the folder is synced, a power cut may bring the previous file back.
    syncDirectory(dirname(path));
  } catch (error) {
    // The unfinished copy would hold on to the space a full disk needs back.
    rmSync(temporary, { force: true });
    throw isDiskError(error) ? new DiskWriteError(path, error.code!) : error;
  }
}

/** `writeFileDurably` of content in chunks, on the thread pool: a large file holds no other request while it is written. */
export async function writeFileDurablyInBackground(path: string, chunks: readonly Buffer[], mode = 0o600): Promise<void> {
  const made = mkdirSync(dirname(path), { recursive: true, mode: 0o700 });
  if (made !== undefined) syncDirectory(dirname(made));
  const temporary = `${path}.${process.pid}.tmp`;
  try {
    const file = await open(temporary, 'w', mode);
    try {
      await writeAllInBackground(file, chunks, 0);
      await file.sync();
    } finally {
      await file.close();
    }
    await rename(temporary, path);
    const dir = await open(dirname(path), 'r');
    try {
      await dir.sync();
    } finally {
      await dir.close();
    }
  } catch (error) {
    rmSync(temporary, { force: true });
    throw isDiskError(error) ? new DiskWriteError(path, error.code!) : error;
  }
}

/** The name `writeFileDurably` gives its unfinished copy. */
const TEMPORARY = /\.\d+\.tmp$/;

/**
 * Removes the unfinished copies that writes cut short by a killed process left behind. Run at start,
 * while the data folder is locked, so that no write of a running process is among them.
 */
export function removeTemporaryFiles(dir: string, { skip = ['documents'] } = {}): number {
  let removed = 0;
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const path = join(dir, entry.name);
    if (entry.isDirectory() && !skip.includes(entry.name)) removed += removeTemporaryFiles(path, { skip: [] });
    else if (entry.isFile() && TEMPORARY.test(entry.name)) {
      rmSync(path, { force: true });
      removed += 1;
    }
  }
  return removed;
}

/** Where a damaged file is kept: beside it, named for the time it was found. */
export function asidePath(path: string): string {
  const suffix = `.damaged-${Date.now()}`;
  return join(dirname(path), `${basename(path).slice(0, 255 - suffix.length)}${suffix}`);
}

/** Moves a damaged file aside, so that the services start without it and its bytes are kept for a repair. */
export function setFileAside(path: string, why: string, consequence: string): string {
  const aside = asidePath(path);
  renameSync(path, aside);
  syncDirectory(dirname(path));
  console.error(`${path}: damaged (${why}); what it held is kept in ${aside}; ${consequence}`);
  return aside;
}

const isRecord = (value: unknown): value is Record<string, unknown> => typeof value === 'object' && value !== null && !Array.isArray(value);

/** The stored document when it parses and each member the empty document has is of the same kind. */
function parsedLike<T>(text: string, empty: T): T {
  const value: unknown = JSON.parse(text);
  if (!isRecord(value) || !isRecord(empty)) throw new Error('not a JSON object');
  for (const [key, member] of Object.entries(empty)) {
    if (Array.isArray(member) !== Array.isArray(value[key]) || typeof member !== typeof value[key]) throw new Error(`"${key}" is missing or of another kind`);
  }
  return value as T;
}

/**
 * One JSON document on disk, held in memory and written through on every change.
 * The process is single-threaded, so a change and its write never interleave with another.
 * A file that does not hold such a document (cut short, overwritten) is set aside and the document
 * starts empty, so that the services that do not need it still start.
 */
export class JsonFile<T> {
  private value: T;

  constructor(
    private readonly path: string,
    initial: () => T,
  ) {
    this.value = existsSync(path) ? this.load(initial) : initial();
  }

  private load(initial: () => T): T {
    // A file that cannot be read at all (rights, a failing disk) stops the start as it is: only what was read is judged.
    const text = readFileSync(this.path, 'utf8');
    try {
      return parsedLike(text, initial());
    } catch (error) {
      setFileAside(this.path, error instanceof Error ? error.message : String(error), 'it starts empty');
      return initial();
    }
  }

  read(): T {
    return this.value;
  }

  /** Applies a change to a copy and keeps it only once it is on disk. */
  update<R>(change: (draft: T) => R): R {
    const draft = structuredClone(this.value);
    const result = change(draft);
    writeFileDurably(this.path, JSON.stringify(draft));
    this.value = draft;
    return result;
  }
}

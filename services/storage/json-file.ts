import { closeSync, existsSync, fsyncSync, mkdirSync, openSync, readdirSync, readFileSync, renameSync, rmSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { DiskWriteError, isDiskError, writeAll } from './disk-write.js';

/**
 * Writes a whole file so that a crash leaves either the old or the new content, never a torn one. A
 * disk that cannot take it all (full, failing) leaves the old content and no unfinished copy behind,
 * and the write fails with `DiskWriteError`.
 */
export function writeFileDurably(path: string, content: string | Buffer, mode = 0o600): void {
  mkdirSync(dirname(path), { recursive: true, mode: 0o700 });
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
  } catch (error) {
    // The unfinished copy would hold on to the space a full disk needs back.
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

/**
 * One JSON document on disk, held in memory and written through on every change.
 * The process is single-threaded, so a change and its write never interleave with another.
 */
export class JsonFile<T> {
  private value: T;

  constructor(
    private readonly path: string,
    initial: () => T,
  ) {
    this.value = existsSync(path) ? (JSON.parse(readFileSync(path, 'utf8')) as T) : initial();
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

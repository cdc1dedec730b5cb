import { writeSync } from 'node:fs';
import type { FileHandle } from 'node:fs/promises';

/** Codes of a write the disk could not take: full, over quota, or failing. */
const DISK_CODES = new Set(['ENOSPC', 'EDQUOT', 'EIO', 'EFBIG', 'EROFS']);

/**
 * A write that did not reach the disk whole. Whatever part of it was written has been taken back, so
 * the caller may answer that nothing was stored and the client may send it again.
 */
export class DiskWriteError extends Error {
  constructor(
    readonly path: string,
    readonly code: string,
  ) {
    super(code === 'ENOSPC' || code === 'EDQUOT' ? 'Not stored: the disk is full' : 'Not stored: the disk could not be written');
  }
}

export const isDiskError = (error: unknown): error is NodeJS.ErrnoException =>
  typeof (error as NodeJS.ErrnoException | undefined)?.code === 'string' && DISK_CODES.has((error as NodeJS.ErrnoException).code!);

/**
 * Writes every byte of `content` from `position` on. One `write` may take only part of the bytes (a disk
 * that fills up on the way): the rest is written after it, and a write that takes nothing at all ends
 * as the disk's own error.
 */
export function writeAll(fd: number, content: Buffer, position: number): void {
  for (let done = 0; done < content.length; ) {
    const written = writeSync(fd, content, done, content.length - done, position + done);
    if (written <= 0) throw Object.assign(new Error('no space left on device, write'), { code: 'ENOSPC' });
    done += written;
  }
}

/** `writeAll` of chunks one after another, on the thread pool, so that a large write holds no other request. Answers the bytes written. */
export async function writeAllInBackground(file: FileHandle, chunks: readonly Buffer[], position: number): Promise<number> {
  let at = position;
  for (const chunk of chunks) {
    for (let done = 0; done < chunk.length; ) {
      const { bytesWritten } = await file.write(chunk, done, chunk.length - done, at + done);
      if (bytesWritten <= 0) throw Object.assign(new Error('no space left on device, write'), { code: 'ENOSPC' });
      done += bytesWritten;
    }
    at += chunk.length;
  }
  return at - position;
}

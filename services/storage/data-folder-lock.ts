import { spawnSync } from 'node:child_process';
import { closeSync, constants, ftruncateSync, openSync, readFileSync, writeSync } from 'node:fs';
import { join } from 'node:path';

/** What `flock` answers when another process holds the lock. */
const HELD_ELSEWHERE = 75;

/**
 * One process at a time owns a data folder: the services and the account tool both hold the state in
 * memory and write it through, so a second writer would lose the first one's changes.
 *
 * The owner holds an exclusive lock of the operating system on `services.lock` (flock), which ends with
 * the process however it ends. The pid written into the file only names the owner in messages: after a
 * power cut it may belong to any process, so it never decides whether the folder is in use.
 */
export class DataFolderLock {
  private constructor(private readonly fd: number) {}

  static acquire(dataDir: string): DataFolderLock {
    const path = join(dataDir, 'services.lock');
    const fd = openSync(path, constants.O_RDWR | constants.O_CREAT, 0o600);
    // The lock belongs to the open file, which `flock` shares through its descriptor 3: it stays with
    // this process after `flock` has taken it and exited.
    const result = spawnSync('flock', ['--exclusive', '--nonblock', '--conflict-exit-code', String(HELD_ELSEWHERE), '3'], {
      stdio: ['ignore', 'ignore', 'pipe', fd],
      timeout: 10_000,
      encoding: 'utf8',
    });
    if (result.status !== 0) {
      const owner = readFileSync(path, 'utf8').trim();
      closeSync(fd);
      if (result.status === HELD_ELSEWHERE) throw new Error(`The data folder ${dataDir} is in use by process ${owner || 'unknown'}`);
      throw new Error(`Could not lock the data folder ${dataDir}: ${result.error?.message ?? result.stderr.trim()}`);
    }
    try {
      ftruncateSync(fd, 0);
      writeSync(fd, String(process.pid), 0);
    } catch {
      // Only for messages: a full disk does not keep the owner from starting.
    }
    return new DataFolderLock(fd);
  }

  /** Ends the lock; the file stays, so that the next owner locks the same file. */
  release(): void {
    try {
      closeSync(this.fd);
    } catch {
      // Already released.
    }
  }
}

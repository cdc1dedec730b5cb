// Runs one of the native base-round searches (built by scripts/build.sh under
// build/tools/whist/). They print the base round as JSON on success, exit
// with 1 when they find none in time and with 2 on bad arguments.
import { execFile } from 'node:child_process';
import { existsSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { Table } from './cyclic';

export function nativeSearchBinary(name: string): string {
  return fileURLToPath(new URL(`../../build/tools/whist/${name}`, import.meta.url));
}

/** The base round the search prints, or undefined when it found none in time. */
export async function runNativeSearch(binary: string, args: readonly (number | string)[]): Promise<Table[] | undefined> {
  if (!existsSync(binary)) throw new Error(`${binary} is missing: run scripts/build.sh first`);
  return new Promise((resolve, reject) => {
    execFile(binary, args.map(String), { encoding: 'utf8' }, (error, stdout, stderr) => {
      const status = error ? (error as { code?: unknown }).code : 0;
      if (status === 0) resolve(JSON.parse(stdout) as Table[]);
      else if (status === 1) resolve(undefined);
      else reject(new Error(stderr.trim() || `${binary} failed: ${error?.message}`));
    });
  });
}

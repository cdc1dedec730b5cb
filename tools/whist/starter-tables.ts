// Runs the native base-round search (tools/whist/starter_tables.cpp, built by
// scripts/build.sh as build/tools/whist/whist-starter-tables).
import { execFile } from 'node:child_process';
import { existsSync } from 'node:fs';
import { cpus } from 'node:os';
import { fileURLToPath } from 'node:url';
import type { Table } from './cyclic';

export const STARTER_TABLES_BINARY = fileURLToPath(new URL('../../build/tools/whist/whist-starter-tables', import.meta.url));

export interface StarterTableOptions {
  seconds: number;
  seed: number;
  /** Search steps spent on one starter before the next is drawn. */
  stepsPerStarter?: number;
  /** Threads racing with their own random sequences; one a processor by default. */
  threads?: number;
  /**
   * `quadratic` draws only the teams {y, a y} (y a square, a a non-square), for n - 1 a prime 3 (mod 4);
   * the search then ends early once every such starter is ruled out.
   */
  starters?: 'random' | 'quadratic';
}

/** A cyclic base round for n players, or undefined when none was found in time. */
export async function starterTables(n: number, options: StarterTableOptions): Promise<Table[] | undefined> {
  if (!existsSync(STARTER_TABLES_BINARY)) throw new Error(`${STARTER_TABLES_BINARY} is missing: run scripts/build.sh first`);
  const args = [n, options.seconds, options.seed, options.stepsPerStarter ?? 20_000, options.threads ?? cpus().length, options.starters ?? 'random'].map(String);
  return new Promise((resolve, reject) => {
    execFile(STARTER_TABLES_BINARY, args, { encoding: 'utf8' }, (error, stdout, stderr) => {
      const status = error ? (error as { code?: unknown }).code : 0;
      if (status === 0) resolve(JSON.parse(stdout) as Table[]);
      else if (status === 1) resolve(undefined);
      else reject(new Error(stderr.trim() || `${STARTER_TABLES_BINARY} failed: ${error?.message}`));
    });
  });
}

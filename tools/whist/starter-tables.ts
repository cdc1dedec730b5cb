// Runs the native base-round search of tools/whist/starter_tables.cpp.
import { cpus } from 'node:os';
import type { Table } from './cyclic';
import { nativeSearchBinary, runNativeSearch } from './native-search';

export const STARTER_TABLES_BINARY = nativeSearchBinary('whist-starter-tables');

export interface StarterTableOptions {
  seconds: number;
  seed: number;
  /** Search steps spent on one starter before the next is drawn. */
  stepsPerStarter?: number;
  /** Threads racing with their own random sequences; one a processor by default. */
  threads?: number;
}

/** A cyclic base round for n players, or undefined when none was found in time. */
export async function starterTables(n: number, options: StarterTableOptions): Promise<Table[] | undefined> {
  const { seconds, seed, stepsPerStarter = 20_000, threads = cpus().length } = options;
  return runNativeSearch(STARTER_TABLES_BINARY, [n, seconds, seed, stepsPerStarter, threads]);
}

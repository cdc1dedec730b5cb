// Runs the native two-phase search of tools/whist/shape_search.cpp, for
// n = p + 1 players with p a prime 3 (mod 4).
import { isPrime, type Table } from './cyclic';
import { nativeSearchBinary, runNativeSearch } from './native-search';

export const SHAPE_SEARCH_BINARY = nativeSearchBinary('whist-shape-search');

export interface ShapeSearchOptions {
  seconds: number;
  seed: number;
  /** Exact-cover nodes spent placing one shape set before the next is annealed. */
  nodesPerShapeSet?: number;
}

/** Whether the shape search applies: n - 1 is a prime 3 (mod 4). */
export function shapeSearchApplies(n: number): boolean {
  return isPrime(n - 1) && (n - 1) % 4 === 3;
}

/** A cyclic base round for n players, the fixed point's table first, or undefined when none was found in time. */
export async function shapeSearch(n: number, options: ShapeSearchOptions): Promise<Table[] | undefined> {
  const { seconds, seed, nodesPerShapeSet = DEFAULT_NODES } = options;
  return runNativeSearch(SHAPE_SEARCH_BINARY, [n, seconds, seed, nodesPerShapeSet]);
}

const DEFAULT_NODES = 20_000_000;

import type { EntryId } from '../core';
import { buildPartnerGraph, type PartnerGraph } from './partner-graph';
import {
  isPairing,
  searchPairing,
  type IndexPairing,
  type SearchOptions,
  type SearchResult,
  type SearchStats,
} from './pairing-search';

export type EntryPair = [EntryId, EntryId];

export interface Pairing {
  matching: EntryPair[];
  bye?: EntryId;
}

export type PairingResult = Pairing | 'infeasible' | 'cap-exceeded';

/** Symmetric: whether two entries may meet. */
export type AllowedFn = (a: EntryId, b: EntryId) => boolean;

export interface FindPairingOptions {
  maxSteps?: number;
  byeCandidates?: readonly EntryId[];
  strictBye?: boolean;
  /** Lower is preferred. */
  partnerScore?: (a: EntryId, b: EntryId) => number;
  accept?: (matching: EntryPair[], bye: EntryId | undefined) => boolean;
  stats?: SearchStats;
}

export function isFound(result: PairingResult): result is Pairing {
  return typeof result !== 'string';
}

/** Pairs every pool entry with an allowed partner, one entry taking the bye when the pool is odd. */
export function findPairing(
  pool: readonly EntryId[],
  allowed: AllowedFn,
  options: FindPairingOptions = {},
): PairingResult {
  const pools = new PoolIndex(pool);
  return pools.search(pools.graph(allowed, options.partnerScore), options);
}

/** Translates between entry ids and the pool indices of the search. */
export class PoolIndex {
  private readonly index: Map<EntryId, number>;

  constructor(readonly pool: readonly EntryId[]) {
    this.index = new Map(pool.map((id, i) => [id, i]));
  }

  graph(allowed: AllowedFn, partnerScore?: (a: EntryId, b: EntryId) => number): PartnerGraph {
    const pool = this.pool;
    const score =
      partnerScore &&
      ((a: number, b: number) => partnerScore(pool[a] as EntryId, pool[b] as EntryId));
    return buildPartnerGraph(
      pool.length,
      (a, b) => allowed(pool[a] as EntryId, pool[b] as EntryId),
      score,
    );
  }

  /** -1 for an id outside the pool. */
  indexOf(id: EntryId): number {
    return this.index.get(id) ?? -1;
  }

  indicesOf(ids: readonly EntryId[]): number[] {
    const found: number[] = [];
    for (const id of ids) {
      const i = this.index.get(id);
      if (i !== undefined) found.push(i);
    }
    return found;
  }

  search(graph: PartnerGraph, options: FindPairingOptions): PairingResult {
    return this.toIds(searchPairing(graph, this.searchOptions(options)));
  }

  /** The options of an id search for the index search. */
  searchOptions(options: FindPairingOptions): SearchOptions {
    const accept = options.accept;
    return {
      maxSteps: options.maxSteps,
      byeCandidates: options.byeCandidates && this.indicesOf(options.byeCandidates),
      strictBye: options.strictBye,
      accept: accept && ((pairing) => accept(this.pairsOf(pairing), this.byeOf(pairing))),
      stats: options.stats,
    };
  }

  toIds(result: SearchResult): PairingResult {
    if (!isPairing(result)) return result;
    const bye = this.byeOf(result);
    return bye === undefined
      ? { matching: this.pairsOf(result) }
      : { matching: this.pairsOf(result), bye };
  }

  pairsOf(pairing: IndexPairing): EntryPair[] {
    const pairs: EntryPair[] = [];
    for (let k = 0; k < pairing.left.length; k++) {
      pairs.push([
        this.pool[pairing.left[k] as number] as EntryId,
        this.pool[pairing.right[k] as number] as EntryId,
      ]);
    }
    return pairs;
  }

  byeOf(pairing: IndexPairing): EntryId | undefined {
    return pairing.bye >= 0 ? this.pool[pairing.bye] : undefined;
  }
}

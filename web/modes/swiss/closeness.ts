import type { EntryId } from '../core';
import { valueOf, type NumberOf } from './dutch-model';
import type { AllowedFn, EntryPair } from './find-pairing';
import type { IndexPredicate, IndexScore } from './partner-graph';
import type { PairScore } from './pairing-scores';

export const MAX_CLOSENESS_SWEEPS = 50;

/** A re-pairing of matches i and j. */
export interface SwapCandidate {
  i: number;
  j: number;
  first: [number, number];
  second: [number, number];
  pointGain: number;
  closenessGain: number;
}

/** Pairs over indices, left[k] against right[k]. */
export interface IndexPairs {
  left: Int32Array;
  right: Int32Array;
}

/**
 * Polishes a pairing by swapping partners between two matches: first to narrow score gaps, then to bring
 * partners closer in the standings. Each sweep applies the single best swap; a swap the accept rejects ends
 * the polishing with the pairs as they were.
 */
export function improveStandingsCloseness(
  pairs: readonly EntryPair[],
  allowed: AllowedFn,
  hp: NumberOf,
  pos: NumberOf,
  accept?: (pairs: EntryPair[]) => boolean,
  cost?: PairScore,
): EntryPair[] {
  const ids = pairs.flat();
  const index = new Map(ids.map((id, i) => [id, i]));
  const at = (i: number) => ids[i] as EntryId;
  const toPairs = (p: IndexPairs) => Array.from(p.left, (l, k): EntryPair => [at(l), at(p.right[k] as number)]);
  const costOf = cost ?? ((a: EntryId, b: EntryId) => (valueOf(pos, a) - valueOf(pos, b)) ** 2);
  const improved = improveClosenessOfIndices(
    {
      left: Int32Array.from(pairs, (p) => index.get(p[0]) as number),
      right: Int32Array.from(pairs, (p) => index.get(p[1]) as number),
    },
    (a, b) => allowed(at(a), at(b)),
    Float64Array.from(ids, (id) => valueOf(hp, id)),
    (a, b) => costOf(at(a), at(b)),
    accept && ((p) => accept(toPairs(p))),
  );
  return toPairs(improved);
}

/** The sweeps over index pairs; `hp` is indexed like the pairs' entries. */
export function improveClosenessOfIndices(
  pairs: IndexPairs,
  allowed: IndexPredicate,
  hp: ArrayLike<number>,
  cost: IndexScore,
  accept?: (pairs: IndexPairs) => boolean,
): IndexPairs {
  let current = { left: pairs.left.slice(), right: pairs.right.slice() };
  for (let sweep = 0; sweep < MAX_CLOSENESS_SWEEPS; sweep++) {
    const best = bestSwap(current, allowed, hp, cost);
    if (!best) break;
    const next = { left: current.left.slice(), right: current.right.slice() };
    [next.left[best.i], next.right[best.i]] = best.first;
    [next.left[best.j], next.right[best.j]] = best.second;
    if (accept && !accept(next)) break;
    current = next;
  }
  return current;
}

function bestSwap(pairs: IndexPairs, allowed: IndexPredicate, hp: ArrayLike<number>, cost: IndexScore) {
  const { left, right } = pairs;
  const m = left.length;
  const gap = (a: number, b: number) => Math.abs((hp[a] as number) - (hp[b] as number));
  const gaps = new Float64Array(m);
  const costs = new Float64Array(m);
  for (let k = 0; k < m; k++) {
    gaps[k] = gap(left[k] as number, right[k] as number);
    costs[k] = cost(left[k] as number, right[k] as number);
  }
  let best: SwapCandidate | undefined;
  const consider = (i: number, j: number, a: number, b: number, c: number, d: number) => {
    if (!allowed(a, b) || !allowed(c, d)) return;
    const pointGain = (gaps[i] as number) + (gaps[j] as number) - gap(a, b) - gap(c, d);
    const closenessGain = (costs[i] as number) + (costs[j] as number) - cost(a, b) - cost(c, d);
    if (pointGain < 0 || (pointGain === 0 && closenessGain <= 0)) return;
    if (best && (pointGain < best.pointGain || (pointGain === best.pointGain && closenessGain <= best.closenessGain))) {
      return;
    }
    best = { i, j, first: [a, b], second: [c, d], pointGain, closenessGain };
  };
  for (let i = 0; i < m; i++) {
    const e = left[i] as number;
    const f = right[i] as number;
    for (let j = i + 1; j < m; j++) {
      const g = left[j] as number;
      const h = right[j] as number;
      consider(i, j, e, g, f, h);
      consider(i, j, e, h, f, g);
    }
  }
  return best;
}

import type { EntryId } from '../core';
import { valueOf, type NumberOf } from './dutch-model';
import type { AllowedFn, EntryPair } from './find-pairing';
import { findGapCycle, leastPossibleGap } from './gap-cycles';
import type { IndexPairs, IndexPredicate, IndexScore } from './partner-graph';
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
  const toPairs = (p: IndexPairs) =>
    Array.from(p.left, (l, k): EntryPair => [at(l), at(p.right[k] as number)]);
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
  const swaps = new SwapTable(pairs, allowed, hp, cost);
  const least = leastPossibleGap(pairs, hp);
  /** The total gap at which no ring was found; swaps of closeness alone keep the total. */
  let noRingAt = Number.POSITIVE_INFINITY;
  for (let sweep = 0; sweep < MAX_CLOSENESS_SWEEPS; sweep++) {
    const best = swaps.best();
    if (!best || best.pointGain === 0) {
      const total = swaps.totalGap();
      const ring =
        total > least && total < noRingAt ? findGapCycle(swaps.pairs(), allowed, hp) : undefined;
      if (ring) {
        if (accept && !accept(ring)) break;
        swaps.replace(ring);
        continue;
      }
      noRingAt = total;
    }
    if (!best) break;
    const next = swaps.pairsAfter(best);
    if (accept && !accept(next)) break;
    swaps.apply(best);
  }
  return swaps.pairs();
}

/**
 * The best re-pairing of every two matches, kept up to date as swaps are applied: a swap changes two
 * matches, so only their rows of the table are computed again. Every row keeps its best entry, so a sweep
 * scans one entry per row; a row is scanned again only when its best entry itself changed.
 */
class SwapTable {
  private readonly left: Int32Array;
  private readonly right: Int32Array;
  private readonly m: number;
  private readonly gaps: Float64Array;
  private readonly costs: Float64Array;
  /**
   * Per i < j, row after row at `rowOf[i] + j - i - 1`: 0 no gain, 1 the re-pairing ([e, g], [f, h]), 2 the re-pairing
   * ([e, h], [f, g]). Only the upper triangle is stored: the table of a large field is megabytes.
   */
  private readonly option: Uint8Array;
  private readonly pointGain: Float64Array;
  private readonly closenessGain: Float64Array;
  /** Per row i: the table index of its best entry, -1 for none; `stale` when it must be looked for again. */
  private readonly rowBest: Int32Array;
  private readonly stale: Uint8Array;
  /** The slot of (i, i + 1); row i ends where row i + 1 begins. */
  private readonly rowOf: Int32Array;

  constructor(
    pairs: IndexPairs,
    private readonly allowed: IndexPredicate,
    private readonly hp: ArrayLike<number>,
    private readonly cost: IndexScore,
  ) {
    this.left = pairs.left.slice();
    this.right = pairs.right.slice();
    const m = (this.m = this.left.length);
    this.gaps = new Float64Array(m);
    this.costs = new Float64Array(m);
    const cells = (m * (m - 1)) / 2;
    this.option = new Uint8Array(cells);
    this.pointGain = new Float64Array(cells);
    this.closenessGain = new Float64Array(cells);
    this.rowOf = new Int32Array(m + 1);
    for (let i = 0; i < m; i++) this.rowOf[i + 1] = (this.rowOf[i] as number) + m - 1 - i;
    this.rowBest = new Int32Array(m).fill(-1);
    this.stale = new Uint8Array(m);
    for (let k = 0; k < m; k++) this.measure(k);
    for (let i = 0; i < m; i++) for (let j = i + 1; j < m; j++) this.evaluate(i, j);
  }

  pairs(): IndexPairs {
    return { left: this.left.slice(), right: this.right.slice() };
  }

  /** The largest point gain, then the largest closeness gain; the first in the table wins a tie. */
  best(): SwapCandidate | undefined {
    const { m, option, pointGain, closenessGain } = this;
    let at = -1;
    let i = -1;
    for (let row = 0; row < m; row++) {
      if (this.stale[row]) this.findRowBest(row);
      const k = this.rowBest[row] as number;
      if (k < 0 || (at >= 0 && !this.beats(k, at))) continue;
      at = k;
      i = row;
    }
    if (at < 0) return undefined;
    const j = at - (this.rowOf[i] as number) + i + 1;
    const [e, f, g, h] = [this.left[i], this.right[i], this.left[j], this.right[j]] as number[] as [
      number,
      number,
      number,
      number,
    ];
    const [first, second]: [number, number][] =
      option[at] === 1
        ? [
            [e, g],
            [f, h],
          ]
        : [
            [e, h],
            [f, g],
          ];
    return {
      i,
      j,
      first,
      second,
      pointGain: pointGain[at] as number,
      closenessGain: closenessGain[at] as number,
    };
  }

  /** Whether the entry at x gains more than the one at y. */
  private beats(x: number, y: number): boolean {
    const { pointGain, closenessGain } = this;
    return (
      (pointGain[x] as number) > (pointGain[y] as number) ||
      (pointGain[x] === pointGain[y] && (closenessGain[x] as number) > (closenessGain[y] as number))
    );
  }

  private findRowBest(i: number): void {
    let best = -1;
    for (let k = this.rowOf[i] as number; k < (this.rowOf[i + 1] as number); k++) {
      if (this.option[k] !== 0 && (best < 0 || this.beats(k, best))) best = k;
    }
    this.rowBest[i] = best;
    this.stale[i] = 0;
  }

  /** Keeps row i's best entry after the entry at `at` was evaluated again. */
  private noteEntry(i: number, at: number): void {
    if (this.stale[i]) return;
    const best = this.rowBest[i] as number;
    if (best === at) this.stale[i] = 1;
    else if (
      this.option[at] !== 0 &&
      (best < 0 || this.beats(at, best) || (!this.beats(best, at) && at < best))
    )
      this.rowBest[i] = at;
  }

  pairsAfter(swap: SwapCandidate): IndexPairs {
    const next = this.pairs();
    [next.left[swap.i], next.right[swap.i]] = swap.first;
    [next.left[swap.j], next.right[swap.j]] = swap.second;
    return next;
  }

  apply(swap: SwapCandidate): void {
    [this.left[swap.i], this.right[swap.i]] = swap.first;
    [this.left[swap.j], this.right[swap.j]] = swap.second;
    this.update([swap.i, swap.j]);
  }

  /** Takes over the pairs of a re-pairing of any number of matches. */
  replace(next: IndexPairs): void {
    const changed: number[] = [];
    for (let k = 0; k < this.m; k++) {
      if (next.left[k] === this.left[k] && next.right[k] === this.right[k]) continue;
      this.left[k] = next.left[k] as number;
      this.right[k] = next.right[k] as number;
      changed.push(k);
    }
    this.update(changed);
  }

  totalGap(): number {
    return this.gaps.reduce((sum, gap) => sum + gap, 0);
  }

  private update(changed: readonly number[]): void {
    for (const k of changed) this.measure(k);
    const isChanged = new Uint8Array(this.m);
    for (const k of changed) isChanged[k] = 1;
    for (const c of changed) {
      for (let k = 0; k < this.m; k++) {
        // A pair of two changed matches is evaluated once, from the lower one.
        if (k === c || (isChanged[k] && k < c)) continue;
        this.evaluate(Math.min(k, c), Math.max(k, c));
      }
    }
  }

  private gap(a: number, b: number): number {
    return Math.abs((this.hp[a] as number) - (this.hp[b] as number));
  }

  private measure(k: number): void {
    const a = this.left[k] as number;
    const b = this.right[k] as number;
    this.gaps[k] = this.gap(a, b);
    this.costs[k] = this.cost(a, b);
  }

  private evaluate(i: number, j: number): void {
    const at = (this.rowOf[i] as number) + j - i - 1;
    this.option[at] = 0;
    const e = this.left[i] as number;
    const f = this.right[i] as number;
    const g = this.left[j] as number;
    const h = this.right[j] as number;
    this.consider(at, 1, i, j, e, g, f, h);
    this.consider(at, 2, i, j, e, h, f, g);
    this.noteEntry(i, at);
  }

  /** Records the re-pairing [a, b], [c, d] of matches i and j when it gains and beats the one recorded. */
  private consider(
    at: number,
    option: number,
    i: number,
    j: number,
    a: number,
    b: number,
    c: number,
    d: number,
  ): void {
    if (!this.allowed(a, b) || !this.allowed(c, d)) return;
    const pointGain =
      (this.gaps[i] as number) + (this.gaps[j] as number) - this.gap(a, b) - this.gap(c, d);
    const closenessGain =
      (this.costs[i] as number) + (this.costs[j] as number) - this.cost(a, b) - this.cost(c, d);
    if (pointGain < 0 || (pointGain === 0 && closenessGain <= 0)) return;
    if (this.option[at] !== 0) {
      const recorded = this.pointGain[at] as number;
      if (
        pointGain < recorded ||
        (pointGain === recorded && closenessGain <= (this.closenessGain[at] as number))
      )
        return;
    }
    this.option[at] = option;
    this.pointGain[at] = pointGain;
    this.closenessGain[at] = closenessGain;
  }
}

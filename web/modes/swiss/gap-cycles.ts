import type { IndexPairs, IndexPredicate } from './partner-graph';

/**
 * The least total score gap any pairing of these entries can have: wherever the entries above a score
 * boundary are odd in number, at least one pair must cross it.
 */
export function leastPossibleGap(pairs: IndexPairs, hp: ArrayLike<number>): number {
  const scores = Array.from(pairs.left, (e) => hp[e] as number)
    .concat(Array.from(pairs.right, (e) => hp[e] as number))
    .sort((a, b) => b - a);
  let least = 0;
  for (let above = 1; above < scores.length; above += 2) {
    least += (scores[above - 1] as number) - (scores[above] as number);
  }
  return least;
}

/**
 * A re-pairing of three or more matches in a ring that lowers the total score gap; for a pairing in which
 * no swap of two matches does any more, though a pairing with a smaller total exists.
 *
 * In a ring the first entry of a match leaves its partner for an entry of the next match, whose partner
 * goes on to the match after, and the last one left over joins the partner that the first entry left. The
 * search follows the entries left over, keeping for each the lowest change of the total gap that reached
 * it; only changes below zero are followed, which keeps the search small and still finds every ring that
 * lowers the total (some rotation of such a ring stays below zero at each step). A ring that would meet
 * one match twice is passed over, so a better pairing can remain unfound, but every ring returned is valid.
 *
 * New pairs take the places of the matches they replace, each led by the entry that joined that match.
 */
export function findGapCycle(
  pairs: IndexPairs,
  allowed: IndexPredicate,
  hp: ArrayLike<number>,
): IndexPairs | undefined {
  const rings = new RingSearch(pairs, allowed, hp);
  for (let start = 0; start < pairs.left.length; start++) {
    if (rings.gapOf(start) === 0) continue;
    const found =
      rings.from(start, pairs.left[start] as number) ??
      rings.from(start, pairs.right[start] as number);
    if (found) return found;
  }
  return undefined;
}

class RingSearch {
  private readonly mate: Int32Array;
  private readonly slot: Int32Array;
  private readonly gaps: Float64Array;
  private readonly lowest: number;
  private readonly offsets: Int32Array;
  private readonly partners: Int32Array;
  /** Per entry left over: the lowest change of the total reached, the entry it came from, the one it took. */
  private readonly change: Float64Array;
  private readonly cameFrom: Int32Array;
  private readonly took: Int32Array;

  constructor(
    private readonly pairs: IndexPairs,
    allowed: IndexPredicate,
    private readonly hp: ArrayLike<number>,
  ) {
    const { left, right } = pairs;
    const members = [...left, ...right];
    const size = Math.max(-1, ...members) + 1;
    this.mate = new Int32Array(size).fill(-1);
    this.slot = new Int32Array(size).fill(-1);
    this.gaps = Float64Array.from(left, (l, k) => this.gap(l, right[k] as number));
    this.lowest = -this.gaps.reduce((sum, gap) => sum + gap, 0);
    left.forEach((l, k) => {
      const r = right[k] as number;
      [this.mate[l], this.mate[r], this.slot[l], this.slot[r]] = [r, l, k, k];
    });
    const lists: number[][] = Array.from({ length: size }, () => []);
    for (let i = 0; i < members.length; i++) {
      for (let j = i + 1; j < members.length; j++) {
        const a = members[i] as number;
        const b = members[j] as number;
        if (this.mate[a] !== b && allowed(a, b)) {
          (lists[a] as number[]).push(b);
          (lists[b] as number[]).push(a);
        }
      }
    }
    this.offsets = new Int32Array(size + 1);
    lists.forEach((list, v) => (this.offsets[v + 1] = (this.offsets[v] as number) + list.length));
    this.partners = Int32Array.from(lists.flat());
    this.change = new Float64Array(size);
    this.cameFrom = new Int32Array(size);
    this.took = new Int32Array(size);
  }

  gapOf(slot: number): number {
    return this.gaps[slot] as number;
  }

  /** Rings that begin with `first` leaving match `start`; its partner waits for the last entry left over. */
  from(start: number, first: number): IndexPairs | undefined {
    const waiting = this.mate[first] as number;
    this.change.fill(0);
    this.change[first] = -(this.gaps[start] as number);
    const queue = [first];
    for (let head = 0; head < queue.length; head++) {
      const over = queue[head] as number;
      const reached = this.change[over] as number;
      if (this.isAllowed(over, waiting) && reached + this.gap(over, waiting) < 0) {
        const ring = this.ring(start, first, over, waiting);
        if (ring) return ring;
      }
      for (let k = this.offsets[over] as number; k < (this.offsets[over + 1] as number); k++) {
        const joined = this.partners[k] as number;
        const slot = this.slot[joined] as number;
        if (slot === start) continue;
        const next = this.mate[joined] as number;
        const change = reached + this.gap(over, joined) - (this.gaps[slot] as number);
        // Below the sum of all gaps only a walk that meets some match twice can reach.
        if (change >= (this.change[next] as number) || change < this.lowest) continue;
        this.change[next] = change;
        this.cameFrom[next] = over;
        this.took[next] = joined;
        queue.push(next);
      }
    }
    return undefined;
  }

  /** The pairs after the ring that ends with `last` joining `waiting`; nothing when it meets a match twice. */
  private ring(
    start: number,
    first: number,
    last: number,
    waiting: number,
  ): IndexPairs | undefined {
    const left = this.pairs.left.slice();
    const right = this.pairs.right.slice();
    const used = new Set([start]);
    left[start] = waiting;
    right[start] = last;
    for (let over = last; over !== first; over = this.cameFrom[over] as number) {
      const joined = this.took[over] as number;
      const slot = this.slot[joined] as number;
      if (used.has(slot)) return undefined;
      used.add(slot);
      left[slot] = joined;
      right[slot] = this.cameFrom[over] as number;
    }
    // Labels lowered after a later entry was reached can leave a ring that does not gain after all.
    let change = 0;
    for (const slot of used) {
      change += this.gap(left[slot] as number, right[slot] as number) - (this.gaps[slot] as number);
    }
    return change < 0 ? { left, right } : undefined;
  }

  private isAllowed(a: number, b: number): boolean {
    for (let k = this.offsets[a] as number; k < (this.offsets[a + 1] as number); k++) {
      if (this.partners[k] === b) return true;
    }
    return false;
  }

  private gap(a: number, b: number): number {
    return Math.abs((this.hp[a] as number) - (this.hp[b] as number));
  }
}

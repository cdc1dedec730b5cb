import type { IndexScore, PartnerGraph } from './partner-graph';

export const DEFAULT_MAX_STEPS = 200_000;

/** A complete pairing over pool indices: pairs[k] = (left[k], right[k]); bye -1 when the pool is even. */
export interface IndexPairing {
  readonly left: Int32Array;
  readonly right: Int32Array;
  readonly bye: number;
}

export type SearchResult = IndexPairing | 'infeasible' | 'cap-exceeded';

/** Steps spent, summed over every search that is handed the same record. */
export interface SearchStats {
  steps: number;
}

export interface SearchOptions {
  maxSteps?: number;
  /** Pool indices that may take the bye; absent means anyone may. */
  byeCandidates?: readonly number[];
  strictBye?: boolean;
  /** Called on every complete pairing; the arrays are views that are only valid during the call. */
  accept?: (pairing: IndexPairing) => boolean;
  stats?: SearchStats;
}

export function isPairing(result: SearchResult): result is IndexPairing {
  return typeof result !== 'string';
}

/**
 * Depth-first search for a perfect matching, plus one bye when the pool is odd. The most constrained free
 * entry is taken first and its partners are tried in list order, so the first pairing found is the
 * preferred one. The search is bounded by steps, never by time.
 */
export function searchPairing(graph: PartnerGraph, options: SearchOptions = {}): SearchResult {
  const maxSteps = options.maxSteps ?? DEFAULT_MAX_STEPS;
  const odd = graph.size % 2 === 1;
  let eligible: Uint8Array | undefined;
  if (odd && options.byeCandidates) {
    eligible = markCandidates(graph.size, options.byeCandidates);
    if (!eligible && options.strictBye) return 'infeasible';
  }
  if (graph.oddComponents > (odd ? 1 : 0)) return 'infeasible';

  const first: SearchRun =
    eligible && !byeFitsAnywhere(graph, eligible)
      ? { result: 'infeasible', steps: 0 }
      : new Search(graph, maxSteps, eligible, options.accept).run();
  addSteps(options.stats, first.steps);
  if (isPairing(first.result) || first.result === 'cap-exceeded') return first.result;
  if (!eligible || options.strictBye) return 'infeasible';
  const retry = new Search(graph, maxSteps, undefined, options.accept).run();
  addSteps(options.stats, retry.steps);
  return retry.result;
}

interface SearchRun {
  result: SearchResult;
  steps: number;
}

const oddComponentMembers = new WeakMap<PartnerGraph, Uint8Array>();

/**
 * In an odd pool the bye must lie in the one component with an odd number of members: a bye restricted to
 * entries outside it can never be placed, however long the search runs.
 */
function byeFitsAnywhere(graph: PartnerGraph, eligible: Uint8Array): boolean {
  let members = oddComponentMembers.get(graph);
  if (!members) {
    members = markOddComponents(graph);
    oddComponentMembers.set(graph, members);
  }
  for (let v = 0; v < graph.size; v++) if (eligible[v] && members[v]) return true;
  return false;
}

function markOddComponents({ size, offsets, partners }: PartnerGraph): Uint8Array {
  const component = new Int32Array(size).fill(-1);
  const sizes: number[] = [];
  const stack = new Int32Array(size);
  for (let start = 0; start < size; start++) {
    if (component[start] !== -1) continue;
    const label = sizes.length;
    let top = 0;
    let members = 0;
    component[start] = label;
    stack[top++] = start;
    while (top > 0) {
      const v = stack[--top] as number;
      members++;
      for (let k = offsets[v] as number; k < (offsets[v + 1] as number); k++) {
        const u = partners[k] as number;
        if (component[u] === -1) {
          component[u] = label;
          stack[top++] = u;
        }
      }
    }
    sizes.push(members);
  }
  return Uint8Array.from(component, (label) => (sizes[label] as number) % 2);
}

function markCandidates(size: number, candidates: readonly number[]): Uint8Array | undefined {
  const marks = new Uint8Array(size);
  let any = false;
  for (const c of candidates) {
    if (c < 0 || c >= size) continue;
    marks[c] = 1;
    any = true;
  }
  return any ? marks : undefined;
}

function addSteps(stats: SearchStats | undefined, steps: number): void {
  if (stats) stats.steps += steps;
}

/**
 * One run of the backtracking search. Free entries sit in a doubly linked list in pool order and every
 * entry keeps a running count of its free partners, so choosing the most constrained entry costs one pass
 * over the free list and taking or freeing an entry one pass over its partners. Entries are freed in the
 * reverse order in which they were taken, which restores the list exactly.
 */
class Search {
  private steps = 0;
  private capped = false;
  private readonly free: Uint8Array;
  private readonly freePartners: Int32Array;
  private readonly next: Int32Array;
  private readonly prev: Int32Array;
  private readonly head: number;
  /** Free entries that may still take a restricted bye. */
  private freeEligible = 0;
  private readonly left: Int32Array;
  private readonly right: Int32Array;
  private pairCount = 0;
  private bye = -1;
  /** Per entry being paired from a list in pool order: the slot of the partner tried. */
  private readonly listSlot: Int32Array;

  constructor(
    private readonly graph: PartnerGraph,
    private readonly maxSteps: number,
    private readonly eligible: Uint8Array | undefined,
    private readonly accept: ((pairing: IndexPairing) => boolean) | undefined,
  ) {
    const size = graph.size;
    this.free = new Uint8Array(size).fill(1);
    this.freePartners = new Int32Array(size);
    for (let v = 0; v < size; v++)
      this.freePartners[v] = (graph.offsets[v + 1] as number) - (graph.offsets[v] as number);
    this.head = size;
    this.next = new Int32Array(size + 1);
    this.prev = new Int32Array(size + 1);
    // head -> 0 -> 1 -> ... -> size - 1 -> head; the sentinel's index is size.
    for (let v = 0; v < size; v++) {
      this.next[v] = v + 1;
      this.prev[v] = v === 0 ? this.head : v - 1;
    }
    this.next[this.head] = size > 0 ? 0 : this.head;
    this.prev[this.head] = size > 0 ? size - 1 : this.head;
    if (eligible) for (let v = 0; v < size; v++) this.freeEligible += eligible[v] as number;
    this.listSlot = new Int32Array(size);
    this.left = new Int32Array(size >> 1);
    this.right = new Int32Array(size >> 1);
  }

  run(): SearchRun {
    const found = this.step(this.graph.size, this.graph.size % 2 === 0);
    if (found) return { result: this.pairing(true), steps: this.steps };
    return { result: this.capped ? 'cap-exceeded' : 'infeasible', steps: this.steps };
  }

  private step(remaining: number, byeTaken: boolean): boolean {
    if (++this.steps > this.maxSteps) {
      this.capped = true;
      return false;
    }
    if (remaining === 0) return this.accept === undefined || this.accept(this.pairing(false));

    const chosen = this.mostConstrained();
    this.take(chosen);
    // Deeper steps free what they take before they return, so the same partners are free at every turn.
    for (let partner = this.firstPartner(chosen); partner >= 0; partner = this.nextPartner(chosen, partner)) {
      this.take(partner);
      this.left[this.pairCount] = chosen;
      this.right[this.pairCount] = partner;
      this.pairCount++;
      if (this.byeStillPossible(byeTaken) && this.step(remaining - 2, byeTaken)) return true;
      this.pairCount--;
      this.release(partner);
      if (this.capped) {
        this.release(chosen);
        return false;
      }
    }
    if (!byeTaken && this.mayTakeBye(chosen)) {
      this.bye = chosen;
      if (this.step(remaining - 1, true)) return true;
      this.bye = -1;
    }
    this.release(chosen);
    return false;
  }

  /**
   * A restricted bye that no free entry may take any more can never be placed: the branch is hopeless,
   * however the others are paired. Cutting it here finds the same pairing as an unbounded search would.
   */
  private byeStillPossible(byeTaken: boolean): boolean {
    return byeTaken || this.eligible === undefined || this.freeEligible > 0;
  }

  private mayTakeBye(v: number): boolean {
    return this.eligible === undefined || this.eligible[v] === 1;
  }

  private firstPartner(v: number): number {
    const score = this.graph.score;
    return score ? this.nextByScore(v, -1, score) : this.nextInList(v, this.graph.offsets[v] as number);
  }

  private nextPartner(v: number, previous: number): number {
    const score = this.graph.score;
    if (score) return this.nextByScore(v, previous, score);
    return this.nextInList(v, (this.listSlot[v] as number) + 1);
  }

  /** The first free partner of v from list slot `from` on; -1 when none is left. */
  private nextInList(v: number, from: number): number {
    const { offsets, partners } = this.graph;
    for (let k = from; k < (offsets[v + 1] as number); k++) {
      const u = partners[k] as number;
      if (this.free[u] === 0) continue;
      this.listSlot[v] = k;
      return u;
    }
    return -1;
  }

  /**
   * The free partner of v that follows `previous` (-1 for the first) by score, pool order on ties: one pass
   * over the list instead of sorting it, since the first partner tried mostly completes the pairing.
   */
  private nextByScore(v: number, previous: number, score: IndexScore): number {
    const { offsets, partners } = this.graph;
    const after = previous >= 0 ? score(v, previous) : Number.NEGATIVE_INFINITY;
    let best = -1;
    let bestScore = Number.POSITIVE_INFINITY;
    for (let k = offsets[v] as number; k < (offsets[v + 1] as number); k++) {
      const u = partners[k] as number;
      if (this.free[u] === 0) continue;
      const key = score(v, u);
      if (key < after || (key === after && u <= previous)) continue;
      if (key < bestScore || (key === bestScore && u < best)) {
        best = u;
        bestScore = key;
      }
    }
    return best;
  }

  /** The free entry with the fewest free partners, the earliest in the pool on ties. */
  private mostConstrained(): number {
    let best = -1;
    let bestCount = Number.MAX_SAFE_INTEGER;
    for (let v = this.next[this.head] as number; v !== this.head; v = this.next[v] as number) {
      const count = this.freePartners[v] as number;
      if (count < bestCount) {
        best = v;
        bestCount = count;
        if (count === 0) break;
      }
    }
    return best;
  }

  private take(v: number): void {
    this.free[v] = 0;
    const before = this.prev[v] as number;
    const after = this.next[v] as number;
    this.next[before] = after;
    this.prev[after] = before;
    this.adjustPartners(v, -1);
    if (this.eligible !== undefined) this.freeEligible -= this.eligible[v] as number;
  }

  private release(v: number): void {
    this.free[v] = 1;
    this.next[this.prev[v] as number] = v;
    this.prev[this.next[v] as number] = v;
    this.adjustPartners(v, 1);
    if (this.eligible !== undefined) this.freeEligible += this.eligible[v] as number;
  }

  private adjustPartners(v: number, by: number): void {
    const { offsets, partners } = this.graph;
    const end = offsets[v + 1] as number;
    for (let k = offsets[v] as number; k < end; k++) this.freePartners[partners[k] as number] += by;
  }

  private pairing(copy: boolean): IndexPairing {
    const left = this.left.subarray(0, this.pairCount);
    const right = this.right.subarray(0, this.pairCount);
    return copy
      ? { left: left.slice(), right: right.slice(), bye: this.bye }
      : { left, right, bye: this.bye };
  }
}

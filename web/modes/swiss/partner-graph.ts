/**
 * The allowed-partner lists of a pairing search, over pool indices 0 .. size - 1.
 *
 * Every list is stored flat in one typed array. A graph without a score keeps its lists in pool order and
 * is tried in that order; a graph with one is tried by that score, lowest first and pool order on ties. The
 * search orders only the lists it walks, and only their free partners: most lists are never walked. The
 * allowed relation is symmetric throughout the swiss draw (not met, score gap within bounds).
 */
export interface PartnerGraph {
  readonly size: number;
  /** Partners of v are `partners[offsets[v]] .. partners[offsets[v + 1] - 1]`. */
  readonly offsets: Int32Array;
  readonly partners: Int32Array;
  /** Connected components with an odd number of members. */
  readonly oddComponents: number;
  /** Lower is tried first; undefined, partners are tried in pool order. */
  readonly score: IndexScore | undefined;
}

export type IndexPredicate = (a: number, b: number) => boolean;
export type IndexScore = (a: number, b: number) => number;

/** Pairs over indices, left[k] against right[k]. */
export interface IndexPairs {
  left: Int32Array;
  right: Int32Array;
}

/** Lists in pool order; `score` orders the partners the search tries. */
export function buildPartnerGraph(
  size: number,
  allowed: IndexPredicate,
  score?: IndexScore,
): PartnerGraph {
  const mark = new Uint8Array(size * size);
  const degree = new Int32Array(size);
  for (let a = 0; a < size; a++) {
    for (let b = a + 1; b < size; b++) {
      if (!allowed(a, b)) continue;
      mark[a * size + b] = mark[b * size + a] = 1;
      degree[a]++;
      degree[b]++;
    }
  }
  const offsets = offsetsOf(degree);
  const partners = new Int32Array(offsets[size] as number);
  let count = 0;
  for (let v = 0; v < size; v++) {
    for (let u = 0, row = v * size; u < size; u++) if (mark[row + u]) partners[count++] = u;
  }
  return withComponents(size, offsets, partners, score);
}

/**
 * The pairs whose values differ by at most `band`, but for the few partners `excluded` names (symmetric:
 * who met whom), tried by `score`. The graph `buildPartnerGraph` builds over the same pairs, its lists in
 * another order, which the score overrides; each list is copied in runs from the entries sorted by value,
 * so a field of a thousand entries costs little more than the copying of its lists.
 */
export function buildBandGraph(
  size: number,
  { value, band }: { value: ArrayLike<number>; band: number },
  excluded: (v: number) => ArrayLike<number>,
  score: IndexScore,
): PartnerGraph {
  const byValue = Int32Array.from({ length: size }, (_, i) => i).sort(
    (a, b) => (value[a] as number) - (value[b] as number) || a - b,
  );
  const rank = new Int32Array(size);
  byValue.forEach((v, k) => (rank[v] = k));
  const sorted = Float64Array.from(byValue, (i) => value[i] as number);
  const from = new Int32Array(size);
  const to = new Int32Array(size);
  /** Per entry, the ranks within its band that its list leaves out, itself included, ascending. */
  const gaps: Int32Array[] = [];
  const degree = new Int32Array(size);
  for (let v = 0; v < size; v++) {
    const start = (from[v] = firstAtLeast(sorted, (value[v] as number) - band));
    const end = (to[v] = firstAtLeast(sorted, (value[v] as number) + band, true));
    const left = new Set([rank[v] as number]);
    for (const u of Array.from(excluded(v))) {
      const k = rank[u] as number;
      if (k >= start && k < end) left.add(k);
    }
    gaps.push(Int32Array.from(left).sort());
    degree[v] = end - start - left.size;
  }
  const offsets = offsetsOf(degree);
  const partners = new Int32Array(offsets[size] as number);
  for (let v = 0; v < size; v++) {
    let at = offsets[v] as number;
    let run = from[v] as number;
    for (const skip of gaps[v] as Int32Array) {
      partners.set(byValue.subarray(run, skip), at);
      at += skip - run;
      run = skip + 1;
    }
    partners.set(byValue.subarray(run, to[v]), at);
  }
  return withComponents(size, offsets, partners, score);
}

/** The first index of an ascending array whose value is at least `bound` (above it with `above`). */
function firstAtLeast(sorted: Float64Array, bound: number, above = false): number {
  let lo = 0;
  let hi = sorted.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    const x = sorted[mid] as number;
    if (x < bound || (above && x === bound)) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

/** The sub-graph of the pairs that `keep` accepts, with the same score. */
export function filterPartnerGraph(graph: PartnerGraph, keep: IndexPredicate): PartnerGraph {
  const { size, offsets, partners } = graph;
  const kept = new Int32Array(partners.length);
  const newOffsets = new Int32Array(size + 1);
  let count = 0;
  for (let v = 0; v < size; v++) {
    newOffsets[v] = count;
    for (let k = offsets[v] as number; k < (offsets[v + 1] as number); k++) {
      const u = partners[k] as number;
      if (keep(v, u)) kept[count++] = u;
    }
  }
  newOffsets[size] = count;
  return withComponents(size, newOffsets, kept.slice(0, count), graph.score);
}

/** The graph without the pairs (v, partnerOf[v]); -1 keeps every partner of v. */
export function withoutPartners(graph: PartnerGraph, partnerOf: Int32Array): PartnerGraph {
  return filterPartnerGraph(graph, (v, u) => partnerOf[v] !== u);
}

function withComponents(
  size: number,
  offsets: Int32Array,
  partners: Int32Array,
  score: IndexScore | undefined,
): PartnerGraph {
  // One shape for every graph, scored or not, keeps the search's property reads monomorphic.
  return { size, offsets, partners, oddComponents: countOddComponents(size, offsets, partners), score };
}

function offsetsOf(degree: Int32Array): Int32Array {
  const offsets = new Int32Array(degree.length + 1);
  for (let v = 0; v < degree.length; v++)
    offsets[v + 1] = (offsets[v] as number) + (degree[v] as number);
  return offsets;
}

function countOddComponents(size: number, offsets: Int32Array, partners: Int32Array): number {
  const seen = new Uint8Array(size);
  const stack = new Int32Array(size);
  let seenCount = 0;
  let odd = 0;
  for (let start = 0; start < size; start++) {
    if (seen[start]) continue;
    const before = seenCount;
    seen[start] = 1;
    seenCount++;
    let top = 0;
    stack[top++] = start;
    // Once every entry is seen the component is complete: dense graphs finish after a few lists.
    while (top > 0 && seenCount < size) {
      const v = stack[--top] as number;
      for (let k = offsets[v] as number; k < (offsets[v + 1] as number); k++) {
        const u = partners[k] as number;
        if (!seen[u]) {
          seen[u] = 1;
          seenCount++;
          stack[top++] = u;
        }
      }
    }
    if ((seenCount - before) % 2 === 1) odd++;
  }
  return odd;
}

/**
 * The allowed-partner lists of a pairing search, over pool indices 0 .. size - 1.
 *
 * Every list is stored flat in one typed array and kept in preference order; the graph is built once per
 * check and the search only reads it. The allowed relation is symmetric throughout the swiss draw (not met,
 * score gap within bounds), so it is evaluated once per unordered pair.
 */
export interface PartnerGraph {
  readonly size: number;
  /** Partners of v are `partners[offsets[v]] .. partners[offsets[v + 1] - 1]`. */
  readonly offsets: Int32Array;
  readonly partners: Int32Array;
  /** Connected components with an odd number of members. */
  readonly oddComponents: number;
}

export type IndexPredicate = (a: number, b: number) => boolean;
export type IndexScore = (a: number, b: number) => number;

/** Lists in pool order, or sorted by score ascending with pool order on ties. */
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
  if (score) sortByScore(size, offsets, partners, score);
  return withComponents(size, offsets, partners);
}

/**
 * The sub-graph of the pairs that `keep` accepts, every list in its original order. Filtering a list sorted
 * by a score keeps it sorted, so a graph sorted once serves every narrower check.
 */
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
  return withComponents(size, newOffsets, kept.slice(0, count));
}

/** The graph without the pairs (v, partnerOf[v]); -1 keeps every partner of v. */
export function withoutPartners(graph: PartnerGraph, partnerOf: Int32Array): PartnerGraph {
  return filterPartnerGraph(graph, (v, u) => partnerOf[v] !== u);
}

function withComponents(size: number, offsets: Int32Array, partners: Int32Array): PartnerGraph {
  return { size, offsets, partners, oddComponents: countOddComponents(size, offsets, partners) };
}

function offsetsOf(degree: Int32Array): Int32Array {
  const offsets = new Int32Array(degree.length + 1);
  for (let v = 0; v < degree.length; v++)
    offsets[v + 1] = (offsets[v] as number) + (degree[v] as number);
  return offsets;
}

function sortByScore(
  size: number,
  offsets: Int32Array,
  partners: Int32Array,
  score: IndexScore,
): void {
  const keys = new Float64Array(size);
  const byKey = (x: number, y: number) => (keys[x] as number) - (keys[y] as number) || x - y;
  const packed = new Float64Array(size);
  for (let v = 0; v < size; v++) {
    const list = partners.subarray(offsets[v], offsets[v + 1]);
    let integral = true;
    for (const u of list) {
      const key = score(v, u);
      keys[u] = key;
      integral &&= Number.isInteger(key) && Number.isSafeInteger(Math.abs(key) * size + size);
    }
    if (!integral) {
      list.sort(byKey);
      continue;
    }
    // Whole-numbered scores sort natively as key * size + u, which orders by score, then pool order.
    const slot = packed.subarray(0, list.length);
    list.forEach((u, k) => (slot[k] = (keys[u] as number) * size + u));
    slot.sort();
    slot.forEach((value, k) => (list[k] = ((value % size) + size) % size));
  }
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

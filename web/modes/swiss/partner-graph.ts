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
export function buildPartnerGraph(size: number, allowed: IndexPredicate, score?: IndexScore): PartnerGraph {
  const degree = new Int32Array(size);
  const edges: number[] = [];
  for (let a = 0; a < size; a++) {
    for (let b = a + 1; b < size; b++) {
      if (!allowed(a, b)) continue;
      edges.push(a, b);
      degree[a]++;
      degree[b]++;
    }
  }
  const offsets = offsetsOf(degree);
  const partners = new Int32Array(offsets[size] as number);
  const fill = offsets.slice(0, size);
  // Edges come with a < b in ascending order of a, then b, so each list fills in pool order.
  for (let k = 0; k < edges.length; k += 2) {
    const a = edges[k] as number;
    const b = edges[k + 1] as number;
    partners[fill[a]++] = b;
    partners[fill[b]++] = a;
  }
  if (score) sortByScore(size, offsets, partners, score);
  return { size, offsets, partners, oddComponents: countOddComponents(size, offsets, partners) };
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
  const filtered = kept.slice(0, count);
  return { size, offsets: newOffsets, partners: filtered, oddComponents: countOddComponents(size, newOffsets, filtered) };
}

function offsetsOf(degree: Int32Array): Int32Array {
  const offsets = new Int32Array(degree.length + 1);
  for (let v = 0; v < degree.length; v++) offsets[v + 1] = (offsets[v] as number) + (degree[v] as number);
  return offsets;
}

function sortByScore(size: number, offsets: Int32Array, partners: Int32Array, score: IndexScore): void {
  const keys = new Float64Array(size);
  const byKey = (x: number, y: number) => (keys[x] as number) - (keys[y] as number) || x - y;
  for (let v = 0; v < size; v++) {
    const list = partners.subarray(offsets[v], offsets[v + 1]);
    for (const u of list) keys[u] = score(v, u);
    list.sort(byKey);
  }
}

function countOddComponents(size: number, offsets: Int32Array, partners: Int32Array): number {
  const seen = new Uint8Array(size);
  const stack = new Int32Array(size);
  let odd = 0;
  for (let start = 0; start < size; start++) {
    if (seen[start]) continue;
    seen[start] = 1;
    let top = 0;
    stack[top++] = start;
    let members = 0;
    while (top > 0) {
      const v = stack[--top] as number;
      members++;
      for (let k = offsets[v] as number; k < (offsets[v + 1] as number); k++) {
        const u = partners[k] as number;
        if (!seen[u]) {
          seen[u] = 1;
          stack[top++] = u;
        }
      }
    }
    if (members % 2 === 1) odd++;
  }
  return odd;
}

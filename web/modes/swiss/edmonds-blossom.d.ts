declare module 'edmonds-blossom' {
  /**
   * Maximum-weight matching over edges [u, v, weight]; with maxCardinality only among the matchings of
   * largest size. Returns the mate of every vertex, -1 when unmatched.
   */
  export default function blossom(
    edges: [number, number, number][],
    maxCardinality?: boolean,
  ): number[];
}

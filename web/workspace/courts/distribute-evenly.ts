/** One court position (among the active courts) serving one column of the tick grid. */
export interface CourtColumn {
  court: number;
  column: number;
}

/**
 * Spreads the larger of the two counts over the smaller in contiguous runs: with at least as many
 * columns as courts each court serves a run of columns, otherwise each column is served by a run of courts.
 */
export function* distributeEvenly(courts: number, columns: number): Generator<CourtColumn> {
  if (courts === 0 || columns === 0) return;
  const swapped = columns < courts;
  const blocks = Math.min(courts, columns);
  const spread = Math.max(courts, columns);
  const base = Math.round(spread / blocks);
  let rest = spread - base * blocks;
  let offset = 0;
  for (let block = 0; block < blocks; block++) {
    const step = rest > 0 ? 1 : rest < 0 ? -1 : 0;
    rest -= step;
    const start = offset + block * base;
    for (let item = start; item < start + base + step; item++) {
      yield swapped ? { court: item, column: block } : { court: block, column: item };
    }
    offset += step;
  }
}

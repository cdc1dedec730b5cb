/** The places of one tree, 1-based and inclusive. */
export interface PlaceRange {
  fromPlace: number;
  toPlace: number;
}

/** Even shares of the ranking; the last tree takes what is left over. 10 in 3 gives 1–3, 4–6, 7–10. */
export function splitPlaces(numEntries: number, numTrees: number): PlaceRange[] {
  const size = Math.floor(numEntries / numTrees);
  return Array.from({ length: numTrees }, (_, i) => ({
    fromPlace: i * size + 1,
    toPlace: i === numTrees - 1 ? numEntries : (i + 1) * size,
  }));
}

/**
 * Neighbouring trees meet without gap or overlap: each starts after the one before, and a tree
 * whose end would not lie beyond the previous end is pushed two places on. No tree reaches past
 * the last entry, so a tree squeezed out by the ones before it is left empty (from > to).
 */
export function repairTreeRanges(ranges: readonly PlaceRange[], numEntries: number): PlaceRange[] {
  const repaired: PlaceRange[] = [];
  for (const [index, range] of ranges.entries()) {
    const previous = repaired[index - 1];
    let { fromPlace, toPlace } = range;
    if (previous) {
      fromPlace = previous.toPlace + 1;
      if (toPlace <= previous.toPlace) toPlace = previous.toPlace + 2;
    }
    toPlace = Math.min(toPlace, numEntries);
    repaired.push({ fromPlace, toPlace });
  }
  return repaired;
}

export const isEmptyRange = (range: PlaceRange, numEntries: number): boolean => range.fromPlace > range.toPlace || range.fromPlace > numEntries;

export interface RangeCheck {
  /** Positions (from 0) of the trees that hold no place. */
  emptyTrees: number[];
  /** The places after the last tree, which take no part. */
  leftOut?: PlaceRange;
}

export function checkRanges(ranges: readonly PlaceRange[], numEntries: number): RangeCheck {
  const emptyTrees = ranges.flatMap((range, index) => (isEmptyRange(range, numEntries) ? [index] : []));
  const lastEnd = Math.max(0, ...ranges.filter((range) => !isEmptyRange(range, numEntries)).map((range) => range.toPlace));
  return { emptyTrees, leftOut: lastEnd < numEntries ? { fromPlace: lastEnd + 1, toPlace: numEntries } : undefined };
}

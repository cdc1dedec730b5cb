import { checkRanges, repairTreeRanges, splitPlaces } from './tree-ranges';

describe('tree ranges', () => {
  it('splits the ranking evenly; the last tree takes the rest', () => {
    expect(splitPlaces(10, 3)).toEqual([
      { fromPlace: 1, toPlace: 3 },
      { fromPlace: 4, toPlace: 6 },
      { fromPlace: 7, toPlace: 10 },
    ]);
  });

  it.each([
    ['first tree grows to 5', [5, 6, 10], [[1, 5], [6, 6], [7, 10]]],
    ['first tree grows to 6: the second is pushed two on', [6, 6, 10], [[1, 6], [7, 8], [9, 10]]],
    ['pushes stop at the last entry', [9, 6, 10], [[1, 9], [10, 10], [11, 10]]],
    ['a first tree beyond the ranking is clamped', [14, 6, 10], [[1, 10], [11, 10], [11, 10]]],
  ])('%s', (_, ends, expected) => {
    const ranges = splitPlaces(10, 3).map((range, i) => ({ ...range, toPlace: ends[i]! }));
    expect(repairTreeRanges(ranges, 10).map((r) => [r.fromPlace, r.toPlace])).toEqual(expected);
  });

  it('names the empty trees and the places left out', () => {
    expect(checkRanges([{ fromPlace: 1, toPlace: 9 }, { fromPlace: 10, toPlace: 10 }, { fromPlace: 11, toPlace: 10 }], 10)).toEqual({
      emptyTrees: [2],
      leftOut: undefined,
    });
    expect(checkRanges([{ fromPlace: 1, toPlace: 4 }, { fromPlace: 5, toPlace: 8 }], 12)).toEqual({ emptyTrees: [], leftOut: { fromPlace: 9, toPlace: 12 } });
  });
});

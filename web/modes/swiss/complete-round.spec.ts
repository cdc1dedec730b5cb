import { isCompleteRound, sortMatchesByStandings } from './complete-round';
import type { IdRound } from '../core';

describe('isCompleteRound', () => {
  it.each<[IdRound, number, string | undefined]>([
    [[['a', 'b'], ['c']], 3, undefined],
    [[['a', 'b'], ['a']], 3, 'swiss matching bug: entry placed twice within one round'],
    [[['a', 'b']], 3, 'swiss matching bug: round covers 2 of 3 entries'],
  ])('%j of %i entries', (round, n, error) => {
    if (error) expect(() => isCompleteRound(round, n)).toThrow(error);
    else expect(() => isCompleteRound(round, n)).not.toThrow();
  });
});

describe('sortMatchesByStandings', () => {
  it('puts real matches first, by their best-placed entry, and keeps the sides in order', () => {
    const matches: IdRound = [['c'], ['x', 'y'], ['d', 'b'], ['z', 'a']];
    expect(sortMatchesByStandings(matches, ['a', 'b', 'c', 'd'])).toEqual([
      ['z', 'a'],
      ['d', 'b'],
      ['x', 'y'],
      ['c'],
    ]);
  });
});

import type { Match } from '../../store/records/entities';
import { columnsOf, compareCells, cellPreview, readColumnPreference } from './db-columns';
import { buildPairingMatrix } from './pairing-matrix';
import { createResult } from './random-result';

describe('the database browser', () => {
  it('puts the identifying columns first in their order, then the others alphabetically', () => {
    expect(columnsOf([{ zeta: 1, name: 'x', $loki: 2 }, { alpha: 1, _id: 'a' }])).toEqual(['_id', '$loki', 'name', 'alpha', 'zeta']);
  });

  it.each<[string, unknown[], 'asc' | 'desc', unknown[]]>([
    ['missing values last when ascending', [undefined, 2, 1], 'asc', [1, 2, undefined]],
    ['missing values first when descending', [1, undefined, 2], 'desc', [undefined, 2, 1]],
    ['"10" after "9"', ['10', '9', '1'], 'asc', ['1', '9', '10']],
    ['truth values as 0 and 1', [true, false], 'asc', [false, true]],
  ])('sorts with %s', (_case, values, dir, expected) => {
    // Rows are sorted, never bare values: an array's sort puts undefined last without asking.
    const rows = values.map((value) => ({ value }));
    expect(rows.sort((a, b) => compareCells(a.value, b.value, dir)).map((row) => row.value)).toEqual(expected);
  });

  it.each<[unknown, string]>([
    [null, 'null'], [undefined, '—'], [7, '7'], [{ a: 'x'.repeat(100) }, `{"a":"${'x'.repeat(73)}…`],
  ])('previews %s as %s', (value, preview) => {
    expect(cellPreview(value)).toBe(preview);
  });

  it.each<[string, string | null, string[] | undefined]>([
    ['a stored list, strings only', '["name", 3, "_id"]', ['name', '_id']],
    ['nothing stored', null, undefined],
    ['an unreadable value', '{oops', undefined],
  ])('reads %s', (_case, stored, expected) => {
    expect(readColumnPreference({ getItem: () => stored }, 'matches')).toEqual(expected);
  });
});

describe('the pairing matrix', () => {
  const match = (entries: Match['entries'], state = 'played') => ({ entries, state }) as Match;

  it('counts team mates once per match in with, every member against every opponent, and a bye as a match', () => {
    const matrix = buildPairingMatrix(
      [match([['a', 'b'], ['c', 'd']]), match([['a', 'c'], null], 'bye')],
      (id) => id.toUpperCase(),
    );
    expect(matrix.players.map((p) => [p.name, p.totalMatches, p.byes])).toEqual([['A', 2, 1], ['B', 1, 0], ['C', 2, 1], ['D', 1, 0]]);
    expect(matrix.with[0]).toEqual([0, 1, 1, 0]);
    expect(matrix.against[0]).toEqual([0, 0, 1, 1]);
    expect(matrix.against[1]).toEqual([0, 0, 1, 1]);
  });
});

describe('a made-up result', () => {
  it.each<[string, number[], number[][][]]>([
    ['one point short on both sides three times in ten', [0.1], [[[12, 12]]]],
    ['the left side wins', [0.5, 0.99, 0.2], [[[13, 11]]]],
    ['the right side wins to nil', [0.5, 0, 0.7], [[[0, 13]]]],
  ])('%s', (_case, draws, expected) => {
    const random = () => draws.shift()!;
    expect(createResult(1, 13, false, random)).toEqual(expected);
  });
});

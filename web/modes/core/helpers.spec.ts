import {
  containsAll,
  interleave,
  intersects,
  repeatedElements,
  shuffle,
  union,
  uniqueById,
  without,
} from './lists';
import { nextPowerOfTwo, roundTo2Decimals } from './numbers';
import { seededRandom } from './random';
import { collectRoundEntries, collectSeedEntries } from './seed-entries';
import { entryMemberIds, matchEntryIds, sideEntryIds, teamId } from './sides';

describe('list helpers', () => {
  it('interleaves lists of different lengths', () => {
    expect(interleave([['a1', 'a2', 'a3'], ['b1'], ['c1', 'c2']])).toEqual(['a1', 'b1', 'c1', 'a2', 'c2', 'a3']);
    expect(interleave([])).toEqual([]);
  });

  it('combines lists as sets', () => {
    expect(union()).toEqual([]);
    expect(union([3, 1], [1, 2, 3])).toEqual([3, 1, 2]);
    expect(repeatedElements([1, 2, 3, 2], [3, 1, 1])).toEqual([2, 3, 1]);
    expect(without([1, 2, 3, 2], [2])).toEqual([1, 3]);
    expect(containsAll([1, 2, 3], [3, 1])).toBe(true);
    expect(containsAll([1, 2], [3])).toBe(false);
    expect(intersects([1, 2], [2, 5])).toBe(true);
    expect(intersects([1, 2], [])).toBe(false);
    expect(uniqueById([{ _id: 'a', v: 1 }, { _id: 'b', v: 2 }, { _id: 'a', v: 3 }])).toEqual([
      { _id: 'a', v: 1 },
      { _id: 'b', v: 2 },
    ]);
  });

  it('shuffles into a permutation, in place only when asked', () => {
    const list = [1, 2, 3, 4, 5, 6];
    const shuffled = shuffle(list, true, seededRandom(7));
    expect(shuffled).not.toBe(list);
    expect([...shuffled].sort()).toEqual(list);
    expect(shuffle(list, false, seededRandom(7))).toBe(list);
    expect(list).toEqual(shuffled);
  });

  it('shuffles uniformly', () => {
    const counts = new Map<string, number>();
    const random = seededRandom(11);
    for (let i = 0; i < 6000; i++) {
      const key = shuffle(['a', 'b', 'c'], true, random).join('');
      counts.set(key, (counts.get(key) ?? 0) + 1);
    }
    expect(counts.size).toBe(6);
    for (const count of counts.values()) expect(Math.abs(count - 1000)).toBeLessThan(120);
  });
});

describe('numbers', () => {
  it.each([[5, 8], [8, 8], [1, 1], [0, 1], [9, 16], [130, 256]])('nextPowerOfTwo(%i) = %i', (n, power) => {
    expect(nextPowerOfTwo(n)).toBe(power);
  });

  it('clamps the power of two', () => {
    expect(nextPowerOfTwo(3, 8)).toBe(8);
    expect(nextPowerOfTwo(0, 4)).toBe(4);
    expect(nextPowerOfTwo(100, 1, 64)).toBe(64);
  });

  it.each([[1.005, 1.01], [2.675, 2.68], [1.234, 1.23], [0, 0], [-1.5, -1.5], [1 / 3, 0.33]])(
    'roundTo2Decimals(%f) = %f',
    (value, rounded) => expect(roundTo2Decimals(value)).toBe(rounded),
  );
});

describe('sides and teams', () => {
  it('keys a team by its sorted members', () => {
    expect(teamId(['b7', 'a2'])).toBe('a2_b7');
    expect(teamId(['p2', null])).toBe('<null>_p2');
    expect(teamId(['p1'])).toBe('p1');
    expect(teamId('p1')).toBe('p1');
    expect(teamId(['B', 'a'])).toBe('B_a');
    expect(teamId(['x', 'y', 'o'])).toBe(teamId(['y', 'o', 'x']));
  });

  it('lists the present ids of sides and matches', () => {
    expect(sideEntryIds(null)).toEqual([]);
    expect(sideEntryIds('a')).toEqual(['a']);
    expect(sideEntryIds(['a', null, 'b'])).toEqual(['a', 'b']);
    expect(matchEntryIds([['a', 'b'], null, 'c'])).toEqual(['a', 'b', 'c']);
    expect(entryMemberIds({ _id: 'a_b', type: 'team', players: ['a', null, 'b'] })).toEqual(['a_b', 'a', 'b']);
    expect(entryMemberIds({ _id: 'p', type: 'player', players: ['x'] })).toEqual(['p']);
  });

  it('collects the entries of a seed', () => {
    expect(collectSeedEntries([['a', 'b'], ['c']])).toEqual(['a', 'b', 'c']);
    const teams = [[['a', 'b'], ['d', 'c']]];
    expect(collectSeedEntries(teams)).toEqual(['a_b', 'c_d']);
    expect(collectSeedEntries(teams, { flattenTeams: true })).toEqual(['a', 'b', 'd', 'c']);
    expect(collectSeedEntries([['a', null], [null, 'a'], [['b', null], 'c']])).toEqual(['a', 'b', 'c']);
    expect(collectRoundEntries([[['a', 'b']], [['b', 'c']]])).toEqual(['a', 'b', 'c']);
  });
});

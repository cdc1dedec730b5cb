import { seededRandom } from '../../modes/core/random';
import { GroupFiller, type WeightedPlayer } from './group-filler';

describe('GroupFiller.resetGroups', () => {
  it('gives the pool and then every group in order, and empties the groups', () => {
    const groups = [['a1', 'a2'], [], ['c1']];
    expect(GroupFiller.resetGroups(['p1', 'p2'], groups)).toEqual(['p1', 'p2', 'a1', 'a2', 'c1']);
    expect(groups).toEqual([[], [], []]);
  });
});

describe('GroupFiller.createFairTeams', () => {
  const player = (name: string, weight: number): WeightedPlayer => ({ name, weight });

  it('pairs the lightest with the heaviest, bucket by bucket, for any draw', () => {
    for (let seed = 1; seed <= 20; seed++) {
      const players = [player('a', 1), player('b', 1), player('c', 2), player('d', 2), player('e', 3), player('f', 3)];
      const pairs = GroupFiller.createFairTeams(players, seededRandom(seed));
      expect(pairs.map(([light, heavy]) => [light.weight, heavy.weight])).toEqual([[1, 3], [1, 3], [2, 2]]);
      expect(new Set(pairs.flat().map((p) => p.name)).size).toBe(6);
    }
  });

  it('removes players without a name from the given list and leaves the last of an odd number without a partner', () => {
    const players = [player('a', 1), player('  ', 5), player('b', 2), player('c', 3), player('', 1)];
    const pairs = GroupFiller.createFairTeams(players, seededRandom(3));
    expect(players.map((p) => p.name)).toEqual(['a', 'b', 'c']);
    expect(pairs.map(([light, heavy]) => [light.name, heavy.name])).toEqual([['a', 'c']]);
  });

  it('forms no pair from nobody', () => {
    expect(GroupFiller.createFairTeams([])).toEqual([]);
  });
});

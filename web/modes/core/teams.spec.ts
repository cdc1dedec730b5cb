import { UnreachableCaseError } from './errors';
import { seededRandom } from './random';
import { buildTeams, type TeamSeedingMode } from './teams';

const one_to = (n: number) => Array.from({ length: n }, (_, i) => i + 1);

describe('buildTeams', () => {
  it.each<[TeamSeedingMode, number, number, boolean, number[][]]>([
    ['firstWithSecond', 7, 2, false, [[1, 2], [3, 4], [5, 6]]],
    ['firstWithSecond', 7, 2, true, [[1, 2], [3, 4], [5, 6], [7]]],
    ['firstWithMiddle', 7, 2, false, [[1, 4], [2, 5], [3, 6]]],
    ['firstWithLast', 7, 2, false, [[1, 6], [2, 5], [3, 4]]],
    ['firstWithLast', 9, 3, false, [[1, 6, 9], [2, 5, 8], [3, 4, 7]]],
    ['firstWithMiddle', 9, 3, true, [[1, 4, 7], [2, 5, 8], [3, 6, 9]]],
    ['firstWithSecond', 1, 2, true, [[1]]],
    ['firstWithSecond', 1, 2, false, []],
    ['lhm', 1, 2, false, []],
    // Fewer entries than one team holds form no team in every mode (these once looped for ever).
    ['firstWithLast', 1, 2, false, []],
    ['firstWithLast', 2, 3, true, [[1, 2]]],
    ['firstWithLast', 0, 2, false, []],
    ['firstWithMiddle', 1, 2, false, []],
    ['random', 2, 3, false, []],
  ])('%s of %i entries in teams of %i (keepRest %s)', (mode, n, k, keepRest, expected) => {
    expect(buildTeams(one_to(n), mode, k, keepRest)).toEqual(expected);
  }, 2_000);

  it.each<TeamSeedingMode>(['lhm', 'firstHalfWithRandom'])('%s heads the teams with the best and deals the rest', (mode) => {
    for (let seed = 1; seed <= 20; seed++) {
      const teams = buildTeams(one_to(7), mode, 2, true, seededRandom(seed));
      expect(teams.map((team) => team[0])).toEqual([1, 2, 3, 7]);
      expect(teams.slice(0, 3).map((team) => team[1]).sort()).toEqual([4, 5, 6]);
    }
  });

  it('random keeps every entry of the full teams and the rest in order', () => {
    const teams = buildTeams(one_to(8), 'random', 3, true, seededRandom(3));
    expect(teams.map((team) => team.length)).toEqual([3, 3, 2]);
    expect(teams.slice(0, 2).flat().sort()).toEqual([1, 2, 3, 4, 5, 6]);
    expect(teams[2]).toEqual([7, 8]);
  });

  it('refuses an unknown mode', () => {
    expect(() => buildTeams([1, 2], 'best' as TeamSeedingMode, 2, false)).toThrow(UnreachableCaseError);
  });
});

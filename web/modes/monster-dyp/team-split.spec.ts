import { byelessTeams, canDrawWithoutByes, distributeRoundRobin, playingCount, splitIntoTeams, teamSizeCounts } from './team-split';

const players = (n: number) => Array.from({ length: n }, (_, i) => 'p' + (i + 1));

describe('teamSizeCounts', () => {
  it.each([
    [9, 3, 2, 'minimize', [3, 1]],
    [6, 3, 2, 'minimize', [0, 2]],
    [8, 3, 2, 'maximize', [0, 4]],
    [5, 3, 2, 'maximize', [1, 1]],
    [7, 3, 2, 'minimize', [0, 0]],
    [0, 3, 2, 'minimize', [0, 0]],
  ] as const)('%i players, sizes %i..%i, %s: %j', (n, largest, smallest, mode, counts) => {
    expect(teamSizeCounts(n, largest, smallest, mode)).toEqual(counts);
  });

  it('refuses sizes it cannot visit', () => {
    expect(() => teamSizeCounts(8, 2, 2, 'minimize')).toThrow('maxTeamSize must be greater than minTeamSize');
    expect(() => teamSizeCounts(8, 3, 0, 'minimize')).toThrow('minTeamSize must be greater than 0');
  });
});

describe('bye-free splits', () => {
  const ns = Array.from({ length: 61 }, (_, n) => n);

  it.each(ns)('%i players', (n) => {
    expect(canDrawWithoutByes(n, 2)).toBe(n === 0 || (n >= 4 && n !== 7));
    expect(canDrawWithoutByes(n, 3)).toBe(n === 0 || n >= 4);
    for (const t of [2, 3]) {
      if (!canDrawWithoutByes(n, t)) continue;
      const teams = byelessTeams(players(n), t);
      expect(teams.flat().sort()).toEqual(players(n).sort());
      expect(teams.length % 2).toBe(0);
      if (n === 7 && t === 3) continue;
      const sizes = teams.map((team) => team.length);
      expect(Math.min(...sizes, 2)).toBe(2);
      expect(Math.max(...sizes, 3)).toBe(3);
    }
  });

  it('prefers teams of two for pairs and full teams of three for triples', () => {
    const sizes = (n: number, t: number) => byelessTeams(players(n), t).map((team) => team.length);
    expect(sizes(12, 2)).toEqual([2, 2, 2, 2, 2, 2]);
    expect(sizes(10, 2)).toEqual([3, 3, 2, 2]);
    expect(sizes(11, 2)).toEqual([3, 3, 3, 2]);
    expect(sizes(12, 3)).toEqual([3, 3, 3, 3]);
    expect(sizes(14, 3)).toEqual([3, 3, 2, 2, 2, 2]);
  });
});

describe('splitting helpers', () => {
  it('splits seven players in teams of at most three as 3+2 against 1+1', () => {
    expect(splitIntoTeams(players(7), 3, 2, 'maximize')).toEqual([['p1', 'p5', 'p7'], ['p2', 'p6'], ['p3'], ['p4']]);
  });

  it('deals round-robin and counts whole matches', () => {
    expect(distributeRoundRobin(players(5), 2)).toEqual([['p1', 'p3', 'p5'], ['p2', 'p4']]);
    expect(distributeRoundRobin(players(3), 0)).toEqual([]);
    expect([playingCount(11, 2), playingCount(17, 3), playingCount(3, 2)]).toEqual([8, 12, 0]);
  });
});

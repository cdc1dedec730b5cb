import { describe, expect, it } from 'vitest';

import { createStats, type StatsMap } from '../evaluation/standings-stats';
import {
  applyDoubleEliminationPlaces,
  applyEliminationPlaces,
  applyPlaces,
  applyPlayoffPlaces,
  applyPoulePlaces,
  applyPrelimResults,
  type PlacedMatch,
} from './places';

/** Entries by the last round they played and the matches they lost. */
function bracketStats(entries: Record<string, [lastRound: number, lost: number]>): StatsMap {
  return new Map(
    Object.entries(entries).map(([id, [lastRound, matchesLost]]) => [id, { ...createStats(), lastRound, matchesLost }]),
  );
}

function places(stats: StatsMap): Record<string, [number, boolean]> {
  return Object.fromEntries([...stats].map(([id, s]) => [id, [s.result, s.finalResult]]));
}

describe('single elimination places', () => {
  // Eight entries: quarter-finals, semi-finals, third place, final (4 rounds).
  const bracket = {
    qf: [1, 1],
    semiWinner: [2, 0],
    semiLoser: [2, 1],
    thirdWinner: [3, 1],
    thirdLoser: [3, 2],
    champion: [4, 0],
    runnerUp: [4, 1],
  } as Record<string, [number, number]>;

  it('places every round with a third-place match', () => {
    const stats = bracketStats(bracket);
    applyEliminationPlaces(stats, 4, true);
    expect(places(stats)).toEqual({
      qf: [5, true],
      semiWinner: [0, false],
      semiLoser: [0, false],
      thirdWinner: [3, true],
      thirdLoser: [4, true],
      champion: [1, true],
      runnerUp: [2, true],
    });
  });

  it('gives both semi-final losers 3 at once without a third-place match', () => {
    const stats = bracketStats({ qf: [1, 1], semiLoser: [2, 1], semiWinner: [2, 0] });
    applyEliminationPlaces(stats, 4, false);
    expect(places(stats)).toEqual({ qf: [5, true], semiLoser: [3, true], semiWinner: [0, false] });
  });

  it('places the round of sixteen at 9', () => {
    const stats = bracketStats({ r16: [1, 1] });
    applyEliminationPlaces(stats, 5, true);
    expect(places(stats)).toEqual({ r16: [9, true] });
  });
});

describe('double elimination places', () => {
  const finalMatch = (winner: string, loser: string): PlacedMatch => ({ entries: [winner, loser], points: [2, 1] });

  it.each<[number, Record<string, [number, number]>, Record<string, number>]>([
    [8, { lr1: [2, 2], lr2: [4, 2], fourth: [5, 2], third: [7, 2] }, { lr1: 7, lr2: 5, fourth: 4, third: 3 }],
    [
      16,
      { lr1: [2, 2], lr2: [4, 2], lr3: [5, 2], lr4: [7, 2], fourth: [8, 2], third: [10, 2] },
      { lr1: 13, lr2: 9, lr3: 7, lr4: 5, fourth: 4, third: 3 },
    ],
  ])('places the loser-bracket rounds with %i entries', (entries, bracket, expected) => {
    const numRounds = entries === 8 ? 8 : 11;
    const stats = bracketStats(bracket);
    applyDoubleEliminationPlaces(stats, numRounds, []);
    expect(Object.fromEntries([...stats].map(([id, s]) => [id, s.result]))).toEqual(expected);
    expect([...stats.values()].every((s) => s.finalResult)).toBe(true);
  });

  it('gives first place to the winner of the last match, even with one loss', () => {
    const stats = bracketStats({ comeback: [8, 1], unbeaten: [8, 1], alive: [6, 1] });
    applyDoubleEliminationPlaces(stats, 8, [{ entries: ['x', 'y'], points: [2, 0] }, finalMatch('comeback', 'unbeaten')]);
    expect(places(stats)).toEqual({ comeback: [1, true], unbeaten: [2, true], alive: [0, false] });
  });
});

describe('direct play-off places', () => {
  const stats = () => bracketStats({ a: [1, 0], b: [1, 1], c: [2, 0], d: [2, 0], e: [3, 0], f: [3, 1], g: [-1, 0] });

  it('places match k at 2k+1 and 2k+2 and leaves an unplayed match open at 2k+1', () => {
    const s = stats();
    s.get('g')!.prelimResult = 7;
    applyPlayoffPlaces(s, [
      { entries: ['a', 'b'], points: [13, 4] },
      { entries: ['c', 'd'] },
      { entries: ['f', 'e'], points: [3, 13] },
    ]);
    expect(places(s)).toEqual({
      a: [1, true], b: [2, true], c: [3, false], d: [3, false], e: [5, true], f: [6, true], g: [7, false],
    });
  });

  it('places a bye at 2k+1, decided', () => {
    const s = stats();
    applyPlayoffPlaces(s, [{ entries: ['a'] }]);
    expect(places(s)['a']).toEqual([1, true]);
  });

  it.each<[string, PlacedMatch]>([
    ['a live score', { entries: ['a', 'b'], points: [5, 2], isLiveResult: true }],
    ['a drawn result', { entries: ['a', 'b'], points: [1, 1] }],
  ])('lets %s decide no place', (_case, match) => {
    const s = stats();
    applyPlayoffPlaces(s, [match]);
    expect([places(s)['a'], places(s)['b']]).toEqual([[1, false], [1, false]]);
  });

  it('places the members of a team side, not its team key', () => {
    const s: StatsMap = new Map(['p', 'q', 'p_q', 'r'].map((id) => [id, createStats()]));
    applyPlayoffPlaces(s, [{ entries: [['q', 'p'], 'r'], points: [1, 2] }]);
    expect(places(s)).toEqual({ p: [2, true], q: [2, true], p_q: [-1, false], r: [1, true] });
  });
});

describe('poule places', () => {
  const poule = (barrage: Partial<PlacedMatch>): PlacedMatch[] => [
    { entries: ['a', 'b'], points: [13, 2] },
    { entries: ['c', 'd'], points: [13, 5] },
    { entries: ['a', 'c'], points: [13, 9] },
    { entries: ['b', 'd'], points: [13, 11] },
    { entries: ['c', 'b'], ...barrage },
  ];
  const stats = () => {
    const s: StatsMap = new Map(['a', 'b', 'c', 'd'].map((id) => [id, createStats()]));
    s.get('c')!.prelimResult = 4;
    return s;
  };

  it('places all four once the barrage is played', () => {
    const s = stats();
    applyPoulePlaces(s, poule({ points: [13, 12] }));
    expect(places(s)).toEqual({ a: [1, true], c: [2, true], b: [3, true], d: [4, true] });
  });

  it.each<[string, Partial<PlacedMatch>]>([
    ['not yet played', {}],
    ['only scored live', { points: [10, 2], isLiveResult: true }],
    ['drawn', { points: [1, 1] }],
  ])('decides only places 1 and 4 while the barrage is %s', (_case, barrage) => {
    const s = stats();
    applyPoulePlaces(s, poule(barrage));
    expect(places(s)).toEqual({ a: [1, true], b: [-1, false], c: [4, false], d: [4, true] });
  });

  it('decides nothing for a poule that does not hold five matches', () => {
    const s = stats();
    applyPoulePlaces(s, poule({ points: [13, 1] }).slice(0, 4));
    expect([...s.values()].every((x) => !x.finalResult)).toBe(true);
  });
});

describe('previous-stage results and the dispatch', () => {
  it('takes the first row of the entry in the previous stage and leaves others at -1', () => {
    const s: StatsMap = new Map([['a', createStats()], ['b', createStats()]]);
    applyPrelimResults(s, [{ entryId: 'a', result: 3 }, { entryId: 'a', result: 9 }]);
    expect([s.get('a')!.prelimResult, s.get('b')!.prelimResult]).toEqual([3, -1]);
  });

  it('leaves the places of other modes to the rank', () => {
    const s = bracketStats({ a: [3, 1] });
    applyPlaces(s, 'swiss', 3, { eliminationThirdPlace: true }, []);
    expect(places(s)).toEqual({ a: [-1, false] });
    applyPlaces(s, 'lord_have_mercy', 4, { eliminationThirdPlace: true }, []);
    expect(places(s)).toEqual({ a: [3, true] });
  });

  it("counts a second tree's places from its first place and keeps shared places shared", () => {
    // A tree of eight for places 9 to 16 without a third-place match, its final not yet played.
    const tree = bracketStats({ qf1: [1, 1], qf2: [1, 1], semiLoser1: [2, 1], semiLoser2: [2, 1], finalist: [2, 0] });
    applyPlaces(tree, 'elimination', 4, { eliminationThirdPlace: false, firstPlace: 9 }, []);
    expect(places(tree)).toEqual({ qf1: [13, true], qf2: [13, true], semiLoser1: [11, true], semiLoser2: [11, true], finalist: [0, false] });

    const double = bracketStats({ champion: [8, 0], runnerUp: [8, 1], third: [7, 2], out: [2, 2] });
    applyPlaces(double, 'double_elimination', 8, { eliminationThirdPlace: false, firstPlace: 9 }, [{ entries: ['champion', 'runnerUp'], points: [13, 4] }]);
    expect(places(double)).toEqual({ champion: [9, true], runnerUp: [10, true], third: [11, true], out: [15, true] });

    // Play-offs: the places of played matches move on, an unplayed match shares its upper place, a carried result stays.
    const playoffs: StatsMap = new Map(['a', 'b', 'c', 'd', 'e'].map((id) => [id, { ...createStats(), prelimResult: id === 'e' ? 4 : -1 }]));
    const matches: PlacedMatch[] = [{ entries: ['a', 'b'], points: [2, 13] }, { entries: ['c', 'd'] }];
    applyPlaces(playoffs, 'direct_playoffs', 2, { eliminationThirdPlace: false, firstPlace: 9 }, matches);
    expect(places(playoffs)).toEqual({ a: [10, true], b: [9, true], c: [11, false], d: [11, false], e: [4, false] });

    // Poules place 1 to 4 in every poule, whatever the option says.
    const poules = bracketStats({ a: [1, 0] });
    applyPlaces(poules, 'poules', 3, { eliminationThirdPlace: false, firstPlace: 9 }, []);
    expect(places(poules)).toEqual({ a: [-1, false] });
  });
});

import type { IdRounds } from '../core';
import { MatchHistory } from './match-history';

describe('MatchHistory', () => {
  it('counts opponents, matches, byes and points of single sides', () => {
    const rounds: IdRounds = [
      [['a', 'b'], ['c', 'd'], ['e']],
      [['a', 'c'], ['b', 'e'], ['d']],
      [['a', 'b'], ['c', null]],
    ];
    const history = new MatchHistory(['a', 'b', 'c', 'd', 'e'], rounds, [[0, -1, null], [1, 0], [undefined]]);
    expect(history.againstMatrix.get('a', 'b')).toBe(2);
    expect(history.againstMatrix.get('b', 'a')).toBe(2);
    expect(history.againstMatrix.get('a', 'c')).toBe(1);
    expect(Array.from(history.againstMatrix.getRow('c'))).toEqual([1, 0, 0, 1, 0]);
    expect(history.points.entries()).toEqual([['a', 1], ['b', 1], ['c', 1.5], ['d', 1.5], ['e', 1]]);
    expect(history.entryStats.get('c')).toEqual({
      firstRound: 0,
      numMatches: 2,
      byeCount: 0,
      lastBye: -1,
      consecutiveMatches: 2,
    });
    expect(history.entryStats.get('d')).toMatchObject({ numMatches: 1, byeCount: 1, lastBye: 1, consecutiveMatches: 0 });
    expect(history.entryStats.get('e')).toMatchObject({ firstRound: 0, byeCount: 1, consecutiveMatches: 1 });
  });

  it('counts byes as a point and builds both matrices without winners', () => {
    const history = new MatchHistory(['a', 'b', 'c', 'd', 'e'], [[[['a', 'b'], ['c', 'd']], [['e']]]], [], 2);
    expect(history.points.get('e')).toBe(1);
    expect(history.points.get('a')).toBe(0);
    expect(history.withMatrix.get('a', 'b')).toBe(1);
    expect(history.withMatrix.get('a', 'c')).toBe(0);
    expect(history.againstMatrix.get('a', 'c')).toBe(1);
    expect(history.againstMatrix.get('a', 'd')).toBe(1);
    expect(history.againstMatrix.get('a', 'b')).toBe(0);
  });

  it('gives every player of a drawn team match half a point', () => {
    const history = new MatchHistory(['a', 'b', 'c', 'd'], [[[['a', 'b'], ['c', 'd']]]], [[-1]], 2);
    expect(history.points.values()).toEqual([0.5, 0.5, 0.5, 0.5]);
  });

  it('adds entries met only in earlier rounds after the standings', () => {
    const history = new MatchHistory(['b'], [[['a', 'b'], [['x', null], 'c']]]);
    expect([...history.entryStats.keys()]).toEqual(['b', 'a', 'x', 'c']);
    expect(history.getEntries()).toEqual(['b']);
  });

  it('gives a late entry the average byes of the starters and a bye in the round before it joined', () => {
    const starters = ['a', 'b', 'c', 'd', 'e', 'f'];
    // a has no bye, b one, c two (rounds 0 and 1); late joins in round 3.
    const rounds: IdRounds = [
      [['b'], ['c'], ['a', 'd'], ['e', 'f']],
      [['c'], ['a', 'b'], ['d', 'e'], ['f']],
      [['a', 'b'], ['c', 'd'], ['e', 'f']],
      [['late', 'a'], ['b', 'c'], ['d', 'e'], ['f']],
    ];
    const history = new MatchHistory(['late', ...starters], rounds);
    // Starters' byes: a 0, b 1, c 2, d 0, e 0, f 2 -> floor(5 / 6) = 0.
    expect(history.entryStats.get('late')).toMatchObject({ firstRound: 3, byeCount: 0, lastBye: 2 });

    const three: IdRounds = [[['b'], ['a', 'c']], [['c'], ['a', 'b']], [['c'], ['a', 'b']], [['late', 'a'], ['b', 'c']]];
    // Starters a 0, b 1, c 2 byes: floor(1) = 1.
    expect(new MatchHistory(['a', 'b', 'c', 'late'], three).entryStats.get('late')).toMatchObject({
      byeCount: 1,
      lastBye: 2,
    });
  });

  it('gives an entry that never played the starters average and a bye in the last round', () => {
    const rounds: IdRounds = [[['a'], ['b', 'c']], [['b'], ['a', 'c']], [['c'], ['a', 'b']], [['a'], ['b', 'c']]];
    // a 2, b 1, c 1 byes -> floor(4 / 3) = 1.
    const stats = new MatchHistory(['a', 'b', 'c', 'idle'], rounds).entryStats.get('idle');
    expect(stats).toMatchObject({ firstRound: -1, numMatches: 0, byeCount: 1, lastBye: 3 });
  });

  it('keeps the initial statistics without rounds', () => {
    const history = new MatchHistory(['a'], []);
    expect(history.entryStats.get('a')).toEqual({
      firstRound: -1,
      numMatches: 0,
      byeCount: 0,
      lastBye: -1,
      consecutiveMatches: 0,
    });
  });
});

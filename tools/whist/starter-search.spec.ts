import { seededRandom } from '../../web/modes/core';
import { INFINITY, primeSchedule, toPositions, type Table } from './cyclic';
import { differenceCounts, searchStarter, starterCost } from './starter-search';
import { scheduleProblems } from './verify';

describe('cyclic base round search', () => {
  const eight: Table[] = [[1, 2, 3, 5], [4, 0, 6, INFINITY]];

  it('costs nothing for known base rounds and counts each missing or doubled difference', () => {
    expect(starterCost(8, eight)).toBe(0);
    expect(starterCost(29, primeSchedule(29))).toBe(0);
    // Trading 5 and 6 turns partners 3-5 (class 2) into 3-6 (class 3), and the
    // opponent classes into 2, 2, 1, 3 and 1, 2: class 2 once too often, class 3 once short.
    const traded: Table[] = [[1, 2, 3, 6], [4, 0, 5, INFINITY]];
    expect(differenceCounts(8, traded).partners).toEqual([0, 1, 0, 2]);
    expect(differenceCounts(8, traded).opponents).toEqual([0, 2, 3, 1]);
    expect(starterCost(8, traded)).toBe(4);
    // Nothing seated: every class misses its partner and both opponents.
    expect(starterCost(13, [])).toBe(18);
  });

  it.each([8, 12, 13])('finds a base round for %i players that the verifier accepts', (n) => {
    const tables = searchStarter(n, { millis: 500, random: seededRandom(n) });
    expect(tables).toBeDefined();
    expect(starterCost(n, tables!)).toBe(0);
    expect(scheduleProblems(n, { type: 'cyclical', table: toPositions(n, tables!) })).toEqual([]);
  });
});

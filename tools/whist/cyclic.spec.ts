import { seededRandom } from '../../web/modes/core';
import { INFINITY, patternedSchedule, primeSchedule, toPositions } from './cyclic';
import { scheduleProblems } from './verify';

describe('cyclic base rounds', () => {
  it('seats the fixed point at position 0 and shifts elements by one for 4k players', () => {
    expect(toPositions(8, [[1, 2, 3, 5], [4, 0, 6, INFINITY]])).toEqual([2, 3, 4, 6, 5, 1, 7, 0]);
    expect(toPositions(5, [[2, 3, 4, 1]])).toEqual([2, 3, 4, 1]);
  });

  it.each([5, 13, 17, 29, 101])('builds a whist schedule on Z_%i from a primitive root', (p) => {
    expect(scheduleProblems(p, { type: 'cyclical', table: toPositions(p, primeSchedule(p)) })).toEqual([]);
  });

  it('refuses the prime construction for other counts', () => {
    expect(() => primeSchedule(21)).toThrow('21 is not a prime of the form 4k + 1');
  });

  it.each([25, 28, 49])('finds a patterned schedule for %i players', (n) => {
    const tables = patternedSchedule(n, { steps: 200_000, attempts: 20, random: seededRandom(n) });
    expect(tables).toBeDefined();
    expect(scheduleProblems(n, { type: 'cyclical', table: toPositions(n, tables!) })).toEqual([]);
  });

  it('knows when no patterned schedule exists', () => {
    // Exhausted within the first attempt: 8 players need teams that are not {x, -x}.
    expect(patternedSchedule(8, { steps: 200_000, attempts: 3, random: seededRandom(1) })).toBeUndefined();
  });
});

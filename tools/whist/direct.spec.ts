import { completeDirect } from './direct';
import { scheduleProblems } from './verify';

describe('direct schedule completion', () => {
  it('completes the nine-player schedule from its first two rounds', () => {
    const opening = [1, 2, 3, 6, 4, 8, 5, 7, 2, 0, 4, 7, 5, 6, 3, 8];
    const table = completeDirect(9, opening)!;
    expect(table.slice(0, 16)).toEqual(opening);
    expect(scheduleProblems(9, { type: 'direct', table })).toEqual([]);
  });

  it('refuses an opening that repeats a team', () => {
    expect(() => completeDirect(9, [1, 2, 3, 6, 4, 8, 5, 7, 1, 2, 4, 7, 5, 6, 3, 8])).toThrow('the prefix repeats a team');
  });
});

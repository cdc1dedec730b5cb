import { INFINITY, toPositions } from './cyclic';
import { starterTables } from './starter-tables';
import { scheduleProblems } from './verify';

describe('starter search for cyclic base rounds', () => {
  it.each([24, 29, 32, 33])('finds a base round for %i players that the verifier accepts', async (n) => {
    const tables = await starterTables(n, { seconds: 20, seed: 1, threads: 1 });
    expect(tables).toBeDefined();
    // For 4k players the fixed point partners 0 in the first table.
    if (n % 4 === 0) expect(tables![0]!.slice(0, 2)).toEqual([INFINITY, 0]);
    expect(scheduleProblems(n, { type: 'cyclical', table: toPositions(n, tables!) })).toEqual([]);
  });

  it('gives up within its time when the steps per starter cannot finish a pairing', async () => {
    expect(await starterTables(32, { seconds: 0.2, seed: 1, stepsPerStarter: 1, threads: 2 })).toBeUndefined();
  });

  it('refuses a count that has no whist schedule', async () => {
    await expect(starterTables(6, { seconds: 1, seed: 1 })).rejects.toThrow('a whist schedule needs 4k or 4k + 1 players, not 6');
  });
});

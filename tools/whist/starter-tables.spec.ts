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

  it('pairs up a quadratic starter for 48 players and rules them all out for 24 and 32', async () => {
    const tables = await starterTables(48, { seconds: 60, seed: 1, threads: 1, starters: 'quadratic' });
    expect(tables).toBeDefined();
    expect(scheduleProblems(48, { type: 'cyclical', table: toPositions(48, tables!) })).toEqual([]);
    // The team {1, a} faces the fixed point, and every team is {y, a y} for a square y.
    const a = tables![0]![3]!;
    const squares = new Set(Array.from({ length: 46 }, (_, i) => ((i + 1) ** 2) % 47));
    const teams = tables!.flatMap(([w, x, y, z]) => [[w, x], [y, z]]).filter(([w]) => w !== INFINITY);
    expect(tables![0]!.slice(2)).toEqual([1, a]);
    for (const [w, x] of teams) {
      const [square, other] = squares.has(w!) ? [w!, x!] : [x!, w!];
      expect(other).toBe((a * square) % 47);
    }
    const started = Date.now();
    for (const n of [24, 32]) expect(await starterTables(n, { seconds: 60, seed: 1, threads: 1, starters: 'quadratic' })).toBeUndefined();
    expect(Date.now() - started).toBeLessThan(10_000);
  });

  it('gives up within its time when the steps per starter cannot finish a pairing', async () => {
    expect(await starterTables(32, { seconds: 0.2, seed: 1, stepsPerStarter: 1, threads: 2 })).toBeUndefined();
  });

  it('refuses a count that has no whist schedule, and quadratic starters where n - 1 is no prime 3 (mod 4)', async () => {
    await expect(starterTables(6, { seconds: 1, seed: 1 })).rejects.toThrow('a whist schedule needs 4k or 4k + 1 players, not 6');
    await expect(starterTables(33, { seconds: 1, seed: 1, starters: 'quadratic' })).rejects.toThrow(
      'quadratic starters need n - 1 to be a prime 3 (mod 4), not 32',
    );
  });
});

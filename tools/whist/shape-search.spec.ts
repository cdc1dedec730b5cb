import { INFINITY, toPositions, type Table } from './cyclic';
import { shapeSearch, shapeSearchApplies } from './shape-search';
import { scheduleProblems } from './verify';

const schedule = (n: number, tables: readonly Table[]) => ({ type: 'cyclical' as const, table: toPositions(n, tables) });

describe('shape search for cyclic base rounds of p + 1 players', () => {
  it.each([20, 24])('finds a base round for %i players within seconds that the verifier accepts', async (n) => {
    const started = Date.now();
    const tables = await shapeSearch(n, { seconds: 20, seed: 1 });
    expect(Date.now() - started).toBeLessThan(10_000);
    expect(tables).toBeDefined();
    // The fixed point partners 0 against two neighbours.
    const [fixed, zero, v, next] = tables![0]!;
    expect([fixed, zero, next]).toEqual([INFINITY, 0, v + 1]);
    expect(scheduleProblems(n, schedule(n, tables!))).toEqual([]);
  });

  it('finds the same base round again from the same seed', async () => {
    const first = await shapeSearch(32, { seconds: 20, seed: 7 });
    expect(first).toBeDefined();
    expect(await shapeSearch(32, { seconds: 20, seed: 7 })).toEqual(first);
  });

  it('gives up within its time when the nodes per shape set cannot place the shapes', async () => {
    const started = Date.now();
    expect(await shapeSearch(24, { seconds: 0.3, seed: 1, nodesPerShapeSet: 1 })).toBeUndefined();
    expect(Date.now() - started).toBeLessThan(3_000);
  });

  it.each([21, 30, 84 + 4])('refuses %i players, whose n - 1 is no prime 3 (mod 4)', async (n) => {
    expect(shapeSearchApplies(n)).toBe(false);
    await expect(shapeSearch(n, { seconds: 1, seed: 1 })).rejects.toThrow(`the shape search needs n - 1 to be a prime 3 (mod 4), not ${n - 1}`);
  });
});

describe('whist verifier on a found base round', () => {
  it('refuses the base round with two players swapped between tables', async () => {
    const tables = (await shapeSearch(24, { seconds: 20, seed: 3 }))!;
    const swapped = tables.map((table) => [...table] as Table);
    [swapped[1]![0], swapped[2]![2]] = [swapped[2]![2]!, swapped[1]![0]!];
    const problems = scheduleProblems(24, schedule(24, swapped));
    expect(problems.length).toBeGreaterThan(0);
    expect(problems.some((problem) => /partner|oppose/.test(problem))).toBe(true);
  });
});

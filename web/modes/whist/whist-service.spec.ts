import { WhistService } from './whist-service';

describe('WhistService', () => {
  it('draws the four-player schedule', () => {
    expect(WhistService.calculateWhist(['a', 'b', 'c', 'd'])).toEqual([
      [[['a', 'b'], ['c', 'd']]],
      [[['a', 'c'], ['d', 'b']]],
      [[['a', 'd'], ['b', 'c']]],
    ]);
  });

  it('draws the five-player schedule, one player without a match each round', () => {
    expect(WhistService.calculateWhist(['a', 'b', 'c', 'd', 'e'])).toEqual([
      [[['c', 'd'], ['e', 'b']]],
      [[['d', 'e'], ['a', 'c']]],
      [[['e', 'a'], ['b', 'd']]],
      [[['a', 'b'], ['c', 'e']]],
      [[['b', 'c'], ['d', 'a']]],
    ]);
  });

  it.each([
    { players: ['a', 'b', 'c', 'd'], t: 1, list: ['a', 'c', 'd', 'b'] },
    { players: ['a', 'b', 'c', 'd'], t: 3, list: ['a', 'b', 'c', 'd'] },
    { players: ['a', 'b', 'c'], t: 1, list: ['b', 'c', 'a'] },
    { players: ['a', 'b', 'c'], t: 5, list: ['c', 'a', 'b'] },
    { players: ['a'], t: 2, list: [] },
  ])('rotates $players for round $t', ({ players, t, list }) => {
    expect(WhistService.roundRobin(players, t)).toEqual(list);
  });

  it('has schedules for 4k and 4k + 1 players, and none for other counts', () => {
    for (const n of [4, 5, 8, 9, 12, 13, 48, 49, 84, 96, 97, 101]) expect(WhistService.whistPossible(n), `${n}`).toBe(true);
    for (const n of [0, 1, 2, 3, 6, 7, 10, 11, 100, 105]) expect(WhistService.whistPossible(n), `${n}`).toBe(false);
  });

  it('keeps the schedules it started from', () => {
    expect(WhistService.schedules[4]).toEqual({ type: 'cyclical', table: [0, 1, 2, 3] });
    expect(WhistService.schedules[5]).toEqual({ type: 'cyclical', table: [2, 3, 4, 1] });
    expect(WhistService.schedules[8]).toEqual({ type: 'cyclical', table: [2, 3, 4, 6, 5, 1, 7, 0] });
    expect(WhistService.schedules[12]).toEqual({ type: 'cyclical', table: [2, 3, 1, 6, 8, 10, 4, 7, 5, 9, 11, 0] });
    expect(WhistService.schedules[13]).toEqual({ type: 'cyclical', table: [3, 4, 2, 8, 5, 7, 10, 1, 9, 12, 6, 11] });
    const nine = WhistService.schedules[9]!;
    expect(nine.type).toBe('direct');
    expect(nine.table).toHaveLength(72);
    expect(nine.table.slice(0, 16)).toEqual([1, 2, 3, 6, 4, 8, 5, 7, 2, 0, 4, 7, 5, 6, 3, 8]);
  });

  it('writes out the nine-player schedule round by round', () => {
    const rounds = WhistService.calculateWhist([0, 1, 2, 3, 4, 5, 6, 7, 8]);
    expect(rounds).toHaveLength(9);
    expect(rounds.slice(0, 2)).toEqual([
      [[[1, 2], [3, 6]], [[4, 8], [5, 7]]],
      [[[2, 0], [4, 7]], [[5, 6], [3, 8]]],
    ]);
    const leftOut = rounds.map((round) => [0, 1, 2, 3, 4, 5, 6, 7, 8].filter((p) => !round.flat(2).includes(p)));
    expect(leftOut.every((players) => players.length === 1)).toBe(true);
    expect(new Set(leftOut.flat()).size).toBe(9);
  });

  it.each([
    { what: 'a count without schedule', run: () => WhistService.calculateWhist([1, 2, 3, 4, 5, 6]), error: 'no Whist schedule found' },
    {
      what: 'a schedule of unknown type',
      run: () => WhistService.roundsOf([1, 2, 3, 4], { type: 'spiral' as never, table: [0, 1, 2, 3] }),
      error: '[WhistService] Unsupported player amount 4',
    },
  ])('refuses $what', ({ run, error }) => {
    expect(run).toThrow(new Error(error));
  });
});

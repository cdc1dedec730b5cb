import { defaultStageOptions, type IdRound, type IdRounds, type TournamentModeBase } from '../core';
import { RoundRobinDraw } from './round-robin-draw';
import { RoundRobinMode, RoundsMode } from './round-robin-mode';
import { RoundRobinSchedule } from './round-robin-schedule';

const letters = (n: number) => Array.from({ length: n }, (_, i) => String.fromCharCode(97 + i));
const ids = (n: number) => Array.from({ length: n }, (_, i) => `e${i}`);

/** "a-d, b-c" with the bye in parentheses: "b-c (a)". */
function show(round: IdRound): string {
  const matches = round.filter((match) => match.length === 2).map((match) => match.join('-'));
  const byes = round.filter((match) => match.length === 1).map((match) => ` (${match[0]})`);
  return matches.join(', ') + byes.join('');
}

const options = defaultStageOptions();
const drawRounds = (mode: TournamentModeBase, entries: string[], rounds: IdRounds) =>
  mode.newRound(entries, rounds, [], options, 'single', {});

describe('round robin schedule', () => {
  it.each([
    [3, ['b-c (a)', 'c-a (b)', 'a-b (c)']],
    [4, ['a-d, b-c', 'a-c, d-b', 'a-b, c-d']],
    [5, ['c-e, b-d (a)', 'e-b, d-a (c)', 'd-e, a-c (b)', 'e-a, b-c (d)', 'a-b, c-d (e)']],
    [6, ['a-d, b-f, c-e', 'a-f, d-e, b-c', 'a-e, f-c, d-b', 'a-c, e-b, f-d', 'a-b, c-d, e-f']],
    [
      8,
      [
        'a-d, b-f, c-h, e-g',
        'a-f, d-h, b-g, c-e',
        'a-h, f-g, d-e, b-c',
        'a-g, h-e, f-c, d-b',
        'a-e, g-c, h-b, f-d',
        'a-c, e-b, g-d, h-f',
        'a-b, c-d, e-f, g-h',
      ],
    ],
  ])('schedules %i entries', (n, expected) => {
    expect(RoundRobinDraw.calculateFull(letters(n), 0).map(show)).toEqual(expected);
  });

  it('builds the cycle and the pair sequence', () => {
    expect(RoundRobinSchedule.getPermutations(6).cycle).toEqual([3, 5, 6, 4, 2]);
    expect(RoundRobinSchedule.getPermutations(5).cycle).toEqual([3, 5, 4, 2]);
    expect(RoundRobinSchedule.getPermutations(8).cycle).toEqual([3, 5, 7, 8, 6, 4, 2]);
    expect(RoundRobinSchedule.calculatePairs(7)).toHaveLength(42);
  });

  it('plays the return leg with swapped sides', () => {
    expect(RoundRobinDraw.calculateFull(letters(4), 3).map(show)).toEqual(['d-a, c-b', 'c-a, b-d', 'b-a, d-c']);
  });

  it.each(Array.from({ length: 59 }, (_, i) => i + 2))('n = %i: every pair once per cycle, one bye each for odd n', (n) => {
    const entries = ids(n);
    const rounds = RoundRobinDraw.calculateFull(entries, 0);
    expect(rounds).toHaveLength(RoundRobinSchedule.getNumberOfRoundRobinRounds(n));
    const pairs = new Set<string>();
    const byes: string[] = [];
    for (const round of rounds) {
      expect(round.flat().sort()).toEqual([...entries].sort());
      for (const match of round) {
        if (match.length === 1) byes.push(match[0] as string);
        else pairs.add([...match].sort().join('|'));
      }
    }
    expect(pairs.size).toBe((n * (n - 1)) / 2);
    expect(byes.sort()).toEqual(n % 2 === 1 ? [...entries].sort() : []);

    const returnLeg = RoundRobinDraw.calculateFull(entries, rounds.length);
    expect(returnLeg).toEqual(rounds.map((round) => round.map((match) => [...match].reverse())));
  });
});

describe('round robin modes', () => {
  it('round_robin draws one cycle per call from the sorted ids', async () => {
    const mode = new RoundRobinMode();
    expect(await drawRounds(mode, ['b', 'a'], [])).toEqual([[['a', 'b']]]);
    expect(await drawRounds(mode, ['a', 'b'], [[['a', 'b']]])).toEqual([[['b', 'a']]]);
    expect(await drawRounds(mode, ['c', 'a', 'b'], [])).toEqual(await drawRounds(mode, ['a', 'b', 'c'], []));
    expect(await drawRounds(mode, ['a'], [])).toEqual([]);
    expect(await drawRounds(mode, [], [])).toEqual([]);
  });

  it('rounds draws one round per call in the order given', async () => {
    const mode = new RoundsMode();
    const rounds: IdRounds = [];
    for (let i = 0; i < 6; i++) rounds.push(...(await drawRounds(mode, letters(5), rounds)));
    expect(rounds.map(show)).toEqual([
      'c-e, b-d (a)',
      'e-b, d-a (c)',
      'd-e, a-c (b)',
      'e-a, b-c (d)',
      'a-b, c-d (e)',
      'e-c, d-b (a)',
    ]);
    expect(await drawRounds(mode, ['a'], [])).toEqual([[['a']]]);
    expect(await drawRounds(mode, [], [])).toEqual([[]]);
  });

  it('refuses to start either mode from a seed', () => {
    expect(() => new RoundRobinMode().initializeFromSeed()).toThrow('Initialize from seed not supported for round robin');
    expect(() => new RoundsMode().initializeFromSeed()).toThrow('Initialize from seed not supported for round robin');
  });
});

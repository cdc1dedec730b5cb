import {
  defaultStageOptions,
  type EntryId,
  type IdRound,
  type IdRounds,
  type Winners,
} from '../core';
import { MatchHistory } from '../history';
import { SwissField } from '../bench/swiss-field';
import { outcomeCombinations } from './completion-check';
import { outcomeGenerator } from './outcome-generator';
import { SwissMode } from './swiss-mode';
import { SwissPreDraw } from './swiss-pre-draw';

const mode = new SwissMode();
const ids = (n: number) =>
  Array.from({ length: n }, (_, i) => 'e' + String(i + 1).padStart(2, '0'));
const options = (numRoundsPlanned?: number) =>
  defaultStageOptions({ preDrawMatches: true, numRoundsPlanned });

/**
 * A first round of 1-2, 3-4, ... (an odd last entry on the bye) of which the first `finished` matches are
 * won by their left side; the standings list the winners, the entries still playing, then the losers.
 */
function firstRoundUnderWay(
  n: number,
  finished: number,
): { standings: EntryId[]; rounds: IdRounds; winners: Winners } {
  const entries = ids(n);
  const round: IdRound = [];
  for (let i = 0; i + 1 < n; i += 2) round.push([entries[i] as EntryId, entries[i + 1] as EntryId]);
  if (n % 2 === 1) round.push([entries[n - 1] as EntryId]);
  const matches = round.length - (n % 2);
  const winners: Winners = [round.map((_, u) => (u < finished ? 0 : undefined))];
  const sides = (side: 0 | 1, from: number, to: number) =>
    round.slice(from, to).map((m) => m[side] as EntryId);
  const byes = n % 2 === 1 ? [entries[n - 1] as EntryId] : [];
  const standings = [
    ...sides(0, 0, finished),
    ...byes,
    ...(round.slice(finished, matches).flat() as EntryId[]),
    ...sides(1, 0, finished),
  ];
  return { standings, rounds: [round], winners };
}

describe('outcome generator', () => {
  it.each([
    [0, [0.16581383091397583, 0.5029700584709644, 0.47264435491524637]],
    [1, [0.053979885298758745, 0.10464488924480975, 0.2703381897881627]],
    [7, [0.6449494520202279, 0.7226919427048415, 0.04199874913319945]],
  ])('seeded from %i running matches starts with %j', (running, expected) => {
    const next = outcomeGenerator(running);
    expect([next(), next(), next()]).toEqual(expected);
  });
});

describe('outcomeCombinations', () => {
  it.each([
    [2, 12, 9],
    [6, 64, 729],
    [6, 70, 60],
    [7, 20, 60],
    [3, 100, 27],
    [4, 100, 60],
    [0, 30, 1],
  ])('%i running matches with %i entries in the rest: %i combinations', (running, rest, count) => {
    expect(outcomeCombinations(running, rest)).toHaveLength(count);
  });

  it('enumerates with the first match as the lowest base-3 digit', () => {
    expect(outcomeCombinations(2, 12).slice(0, 4)).toEqual([
      [0, 0],
      [1, 0],
      [2, 0],
      [0, 1],
    ]);
  });

  it('samples the three uniform outcomes first, then the generator', () => {
    const samples = outcomeCombinations(7, 20);
    expect(samples.slice(0, 3)).toEqual([0, 1, 2].map((outcome) => Array(7).fill(outcome)));
    const next = outcomeGenerator(7);
    expect(samples[3]).toEqual(Array.from({ length: 7 }, () => Math.floor(3 * next())));
  });
});

describe('SwissPreDraw', () => {
  it.each<[string, IdRounds, number, { lastRound: number; currentRound: number }]>([
    ['no round', [], 8, { lastRound: -1, currentRound: -1 }],
    [
      'a full round',
      [
        [
          ['a', 'b'],
          ['c', 'd'],
          ['e', 'f'],
          ['g', 'h'],
        ],
      ],
      8,
      { lastRound: 0, currentRound: -1 },
    ],
    [
      'a full round with its bye',
      [[['a', 'b'], ['c', 'd'], ['e']]],
      5,
      { lastRound: 0, currentRound: -1 },
    ],
    [
      'a partial second round',
      [
        [
          ['a', 'b'],
          ['c', 'd'],
          ['e', 'f'],
          ['g', 'h'],
        ],
        [['a', 'c']],
      ],
      8,
      { lastRound: 0, currentRound: 1 },
    ],
  ])('round state with %s', (_name, rounds, n, expected) => {
    expect(SwissPreDraw.getLastAndCurrentRound(ids(n), rounds)).toEqual(expected);
  });

  it('pre-draws the best-ranked free entry against an equal score after the first round', () => {
    const { standings, rounds, winners } = firstRoundUnderWay(24, 6);
    expect(SwissPreDraw.predrawMatch(standings, rounds, winners, 'monrad')).toEqual({
      matches: [['e01', 'e03']],
      roundIndex: 1,
    });
    expect(SwissPreDraw.predrawMatch(standings, rounds, winners, 'dutch')).toEqual({
      matches: [['e01', 'e07']],
      roundIndex: 1,
    });
  });

  it('continues a partial round with the entries still free', () => {
    const { standings, rounds, winners } = firstRoundUnderWay(24, 6);
    const partial = [...rounds, [['e01', 'e03']]];
    expect(SwissPreDraw.predrawMatch(standings, partial, [...winners, []], 'monrad')).toEqual({
      matches: [['e05', 'e07']],
      roundIndex: 1,
    });
  });

  it.each([
    ['nine free entries', 23, 4, false],
    ['eleven free entries', 23, 5, true],
  ])('with %s', (_name, n, finished, drawn) => {
    const { standings, rounds, winners } = firstRoundUnderWay(n, finished);
    expect(SwissPreDraw.predrawMatch(standings, rounds, winners, 'monrad') !== undefined).toBe(
      drawn,
    );
  });

  it('pairs only close scores, never a rematch, and repeats itself', async () => {
    for (const lastRound of [0, 2]) {
      const field = new SwissField({ size: 30, style: 'monrad', seed: 5 + lastRound });
      for (let r = 0; r <= lastRound; r++) {
        const { round } = await field.drawRound();
        field.play(round);
      }
      const { standings, round } = await field.drawRound();
      const rounds = [...field.idRounds, round];
      const winners: Winners = [...field.winners, round.map((_, u) => (u < 7 ? 1 : undefined))];
      const result = SwissPreDraw.predrawMatch(standings, rounds, winners, 'monrad');
      expect(result?.roundIndex).toBe(lastRound + 2);
      const [a, b] = result?.matches[0] as [EntryId, EntryId];
      const history = new MatchHistory(standings, rounds, winners);
      const diff = Math.abs((history.points.get(a) as number) - (history.points.get(b) as number));
      expect(diff).toBeLessThanOrEqual(0.4 * (lastRound + 2));
      expect(history.againstMatrix.get(a, b)).toBe(0);
      expect(SwissPreDraw.predrawMatch(standings, rounds, winners, 'monrad')).toEqual(result);
    }
  });

  it('refuses a fixed match that leaves the bye to entries that already had one', () => {
    // Only a has had no bye: a pre-drawn match with a would leave the bye to c, d or e.
    const rounds: IdRounds = [[['b'], ['c'], ['d'], ['e']], [['a', 'f']]];
    const free = ['a', 'b', 'c', 'd', 'e'];
    const history = new MatchHistory(free, rounds, [[], [0]]);
    expect(SwissPreDraw.isRoundCompletable(['a', 'b'], free, [], history, 5)).toBe(false);
    expect(SwissPreDraw.isRoundCompletable(['b', 'c'], free, [], history, 5)).toBe(true);
  });
});

describe('SwissMode.preDrawMatches', () => {
  it('draws nothing before a full round', async () => {
    expect(await mode.preDrawMatches(ids(24), [], [], 'single', options())).toBeUndefined();
  });

  it.each<[string, number | undefined, boolean]>([
    ['while more rounds are planned', 2, true],
    ['while no end is planned', undefined, true],
    ['past the last planned round', 1, false],
  ])('pre-draws a single match %s', async (_name, planned, drawn) => {
    const { standings, rounds, winners } = firstRoundUnderWay(24, 6);
    const result = await mode.preDrawMatches(
      standings,
      rounds,
      winners,
      'single',
      options(planned),
    );
    expect(result?.matches.length).toBe(drawn ? 1 : undefined);
  });

  it('draws the whole next round once the last one is complete, but none past the planned rounds', async () => {
    const { standings, rounds } = firstRoundUnderWay(24, 12);
    const winners: Winners = [Array(12).fill(0)];
    const next = await mode.preDrawMatches(standings, rounds, winners, 'single', options(3));
    expect(next?.roundIndex).toBe(1);
    expect(next?.matches).toHaveLength(12);
    expect(
      await mode.preDrawMatches(standings, rounds, winners, 'single', options(1)),
    ).toBeUndefined();
  });

  it('completes a partial round at once when the previous round is complete', async () => {
    const { standings, rounds } = firstRoundUnderWay(24, 12);
    const partial = [...rounds, [['e01', 'e03']]];
    const result = await mode.preDrawMatches(
      standings,
      partial,
      [Array(12).fill(0), []],
      'single',
      options(),
    );
    expect(result?.roundIndex).toBe(1);
    expect(result?.matches).toHaveLength(11);
    expect(result?.matches.flat()).not.toContain('e01');
  });
});

describe('late check-in', () => {
  const full = (n: number): IdRound => firstRoundUnderWay(n, 0).rounds[0] as IdRound;

  it.each<[string, IdRounds, boolean]>([
    ['before any round', [], true],
    ['while the first round runs', [full(8)], true],
    ['while a second round is partial', [full(8), [['e01', 'e03']]], true],
    ['once a second round is drawn', [full(8), full(8)], false],
  ])('is possible %s: %s', (_name, rounds, expected) => {
    expect(mode.lateCheckInEnabled(ids(8), rounds, options())).toBe(expected);
  });

  it.each<[string, IdRounds, EntryId[], IdRounds]>([
    ['leaves the rounds empty before the first draw', [], ['n1'], []],
    [
      'gives the bye entry the first newcomer and pairs the others',
      [[['a', 'b'], ['c']]],
      ['n1', 'n2', 'n3'],
      [
        [
          ['a', 'b'],
          ['c', 'n1'],
          ['n2', 'n3'],
        ],
      ],
    ],
    [
      'gives an odd last newcomer a bye',
      [[['a', 'b']]],
      ['n1', 'n2', 'n3'],
      [[['a', 'b'], ['n1', 'n2'], ['n3']]],
    ],
    [
      'changes only the first round',
      [[['a', 'b'], ['c']], [['a', 'c']]],
      ['n1'],
      [
        [
          ['a', 'b'],
          ['c', 'n1'],
        ],
        [['a', 'c']],
      ],
    ],
  ])('%s', (_name, rounds, newIds, expected) => {
    expect(mode.lateCheckIn(['a', 'b', 'c'], rounds, newIds)).toEqual(expected);
  });

  it('places three newcomers of a nine-entry first round with its bye', () => {
    const [round] = mode.lateCheckIn(ids(9), [full(9)], ['n1', 'n2', 'n3']);
    expect(round?.slice(4)).toEqual([
      ['e09', 'n1'],
      ['n2', 'n3'],
    ]);
  });
});

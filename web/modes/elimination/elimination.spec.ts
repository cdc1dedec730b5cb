import {
  defaultStageOptions,
  nextPowerOfTwo,
  seededRandom,
  type IdMatch,
  type IdRounds,
  type Seed,
  type TournamentModeBase,
  type Side,
  type Winners,
} from '../core';
import { playOut } from '../core/testing/play-out';
import { EliminationSeeding } from './elimination-seeding';
import { EliminationMode } from './elimination-modes';
import { SeparationOrder } from './separation-order';
import { SingleEliminationBracket } from './single-elimination-bracket';

const ranks = (n: number) => Array.from({ length: n }, (_, i) => String(i + 1));
const grouped = (names: string, size: number) =>
  [...names].map((group) => Array.from({ length: size }, (_, i) => `${group}${i + 1}`));
const options = defaultStageOptions();

describe('elimination seeding', () => {
  it('lays out 16 slots so that every pair of seeds adds up to 17', () => {
    const layout = SeparationOrder.createSlotLayout(16).map((seed) => seed + 1);
    expect(layout).toEqual([1, 16, 9, 8, 5, 12, 13, 4, 3, 14, 11, 6, 7, 10, 15, 2]);
    expect(SeparationOrder.createSlotOfSeed(8)).toEqual([0, 7, 4, 3, 2, 5, 6, 1]);
  });

  it.each([
    [1, [['1', null]]],
    [2, [['1', '2']]],
    [3, [['1'], ['3', '2']]],
    [4, [['1', '4'], ['3', '2']]],
    [5, [['1'], ['5', '4'], ['3'], ['2']]],
    [6, [['1'], ['5', '4'], ['3', '6'], ['2']]],
    [8, [['1', '8'], ['5', '4'], ['3', '6'], ['7', '2']]],
    [12, [['1'], ['9', '8'], ['5', '12'], ['4'], ['3'], ['11', '6'], ['7', '10'], ['2']]],
  ])('seeds %i ranked entries', (n, seed) => {
    expect(EliminationSeeding.createFromTable(ranks(n))).toEqual(seed);
  });

  it('refuses a bracket size that is not the next power of two', () => {
    expect(() => EliminationSeeding.createFromTable(ranks(5), 16)).toThrow('Invalid bracket size 16 for 5 entries');
    expect(() => EliminationSeeding.createFromTable(ranks(9), 8)).toThrow('Invalid bracket size 8 for 9 entries');
    expect(EliminationSeeding.createFromTable(ranks(5), 8)).toEqual(EliminationSeeding.createFromTable(ranks(5)));
  });

  it.each<[string, string[][], string[], Side[][]]>([
    [
      'four groups of two',
      grouped('ABCD', 2),
      ['A1', 'B1', 'C1', 'D1', 'C2', 'D2', 'A2', 'B2'],
      [['A1', 'B2'], ['C2', 'D1'], ['C1', 'D2'], ['A2', 'B1']],
    ],
    ['two groups of three', grouped('AB', 3), ['A1', 'B1', 'A2', 'B2', 'A3', 'B3'], [['A1'], ['A3', 'B2'], ['A2', 'B3'], ['B1']]],
    ['three groups of two', grouped('ABC', 2), ['A1', 'B1', 'C1', 'C2', 'B2', 'A2'], [['A1'], ['B2', 'C2'], ['C1', 'A2'], ['B1']]],
    [
      'two groups of four',
      grouped('AB', 4),
      ['A1', 'B1', 'A2', 'B2', 'A3', 'B3', 'A4', 'B4'],
      [['A1', 'B4'], ['A3', 'B2'], ['A2', 'B3'], ['A4', 'B1']],
    ],
  ])('separates %s', (_name, groups, order, seed) => {
    expect(SeparationOrder.createSeparationOrder(groups)).toEqual(order);
    expect(EliminationSeeding.createFromGroups(groups)).toEqual(seed);
  });

  it('drops empty groups and orders nothing without entries', () => {
    expect(SeparationOrder.createSeparationOrder([[], []])).toEqual([]);
    expect(SeparationOrder.createSeparationOrder([[], ['A1'], ['B1']])).toEqual(['A1', 'B1']);
  });

  it('keeps group mates out of each other\'s first-round match whenever the groups allow it', () => {
    for (let groupCount = 2; groupCount <= 8; groupCount++) {
      for (let size = 1; size <= 6; size++) {
        const groups = grouped('ABCDEFGH'.slice(0, groupCount), size);
        const seed = EliminationSeeding.createFromGroups(groups);
        const sameGroup = seed.filter((match) => match.length === 2 && String(match[0])[0] === String(match[1])[0]);
        expect(sameGroup, `${groupCount} groups of ${size}`).toEqual([]);
      }
    }
  });
});

describe('single elimination bracket', () => {
  const mode: TournamentModeBase = new EliminationMode();

  it('moves byes on at once and winners into the next column', async () => {
    const seed = EliminationSeeding.createFromTable(ranks(6));
    const rounds = mode.initializeFromSeed(seed, options);
    expect(rounds[1]).toEqual([['1', null], [null, '2']]);
    const winners: Winners = [[undefined, 0, 1, undefined], [], [], []];
    expect((await mode.newRound([], rounds, winners, options, 'single', {}))[1]).toEqual([['1', '5'], ['6', '2']]);
  });

  it('feeds the third-place match from the semi-final losers only', () => {
    const bracket = SingleEliminationBracket.updateBracket([['1'], ['3', '2']], [[undefined, 1], [], []]);
    expect(bracket).toEqual([[['1'], ['3', '2']], [[null, '3']], [['1', '2']]]);
  });

  it.each([
    [2, [{ name: 'FINALS', nameParams: { denominator: 1 } }]],
    [
      8,
      [
        { name: 'FINALS', nameParams: { denominator: 4 } },
        { name: 'FINALS', nameParams: { denominator: 2 } },
        { name: 'THIRD_PLACE' },
        { name: 'FINALS', nameParams: { denominator: 1 } },
      ],
    ],
  ])('names the columns of %i entries', (n, names) => {
    const rounds = mode.initializeFromSeed(EliminationSeeding.createFromTable(ranks(n)), options);
    expect(rounds.map((_, j) => mode.generateRoundName(j, rounds.length))).toEqual(names);
  });

  it('refuses inconsistent seeds, winners and columns', () => {
    const seed3: Seed = [['1', '2'], ['3', '4'], ['5', '6']];
    expect(() => SingleEliminationBracket.updateBracket(seed3)).toThrow(
      'Invalid number of entries in seed (3) for elimination of size 6',
    );
    expect(() => SingleEliminationBracket.updateBracket([['1', '4'], ['3', '2']], [[0, 0]])).toThrow(
      'Invalid number of winners (1) for bracket of size 3',
    );
    expect(() => SingleEliminationBracket.getMatchCount(4, 4)).toThrow('Index 4 is out of bounds for column count 4');
  });

  it.each(Array.from({ length: 129 }, (_, i) => i + 2))('n = %i: seed shape, byes to the best, reset clears downstream', async (n) => {
    const size = nextPowerOfTwo(n);
    const seed = EliminationSeeding.createFromTable(ranks(n));
    expect(seed).toHaveLength(size / 2);
    const byes = seed.filter((match) => match.length === 1).map((match) => Number(match[0]));
    expect(byes.sort((a, b) => a - b)).toEqual(n === 2 ? [] : ranks(size - n).map(Number));
    for (const match of seed.filter((m) => m.length === 2)) expect(Number(match[0]) + Number(match[1])).toBe(size + 1);

    const { rounds, winners } = await playOut(mode, seed, seededRandom(n));
    expect(rounds).toHaveLength(SingleEliminationBracket.getColumnCount(size));
    expect(rounds.at(-1)?.[0]?.every((side) => side !== null)).toBe(true);
    if (rounds.length < 3) return;

    const reset = seed.findIndex((match) => match.length === 2);
    const resetWinners = winners.map((column) => [...column]);
    (resetWinners[0] as unknown[])[reset] = undefined;
    const rebuilt = await mode.newRound([], rounds, resetWinners, options, 'single', {});
    const pair = seed[reset] as IdMatch;
    const later = rebuilt.slice(1).flat(2);
    expect(later).not.toContain(pair[0]);
    expect(later).not.toContain(pair[1]);
    expect(rebuilt[1]?.[Math.floor(reset / 2)]?.[reset % 2]).toBeNull();
  });

  it('returns nothing for a group without rounds', async () => {
    const rounds: IdRounds = [];
    expect(await mode.newRound([], rounds, [], options, 'single', {})).toEqual([]);
  });
});

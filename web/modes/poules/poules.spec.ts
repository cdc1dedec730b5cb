import { defaultStageOptions, InvalidPoulesEntryCountError, type TournamentModeBase, type Winners } from '../core';
import { EliminationSeeding } from '../elimination';
import { PouleBracket } from './poule-bracket';
import { PoulesMode } from './poules-modes';
import { isValidPoulesEntryCount, PoulesService, type FinalsKind } from './poules-service';

const ranks = (n: number) => Array.from({ length: n }, (_, i) => i + 1);
const options = defaultStageOptions();

describe('poule distribution', () => {
  it('accepts 3, 4 and every count from 6 on', () => {
    const valid = Array.from({ length: 21 }, (_, n) => n).filter(isValidPoulesEntryCount);
    expect(valid).toEqual([3, 4, ...ranks(20).slice(5)]);
  });

  it.each([
    [6, [[1, 4, 5], [2, 3, 6]]],
    [7, [[1, 4, 5], [2, 3, 6, 7]]],
    [9, [[1, 6, 7], [2, 5, 8], [3, 4, 9]]],
    [10, [[1, 6, 7], [2, 5, 8], [3, 4, 9, 10]]],
    [14, [[1, 8, 9], [2, 7, 10], [3, 6, 11, 14], [4, 5, 12, 13]]],
  ])('deals %i ranks like a snake', (n, poules) => {
    expect(PoulesService.snakeDistribution(ranks(n))).toEqual(poules);
  });

  it('refuses a count that does not split into poules of 3 or 4', () => {
    expect(() => PoulesService.snakeDistribution(ranks(5))).toThrow(InvalidPoulesEntryCountError);
    try {
      PoulesService.calculatePouleSizes(5);
    } catch (error) {
      expect((error as InvalidPoulesEntryCountError).details).toEqual({ count: 5 });
    }
    expect.assertions(2);
  });

  it('makes poules of 3 and 4 with the short ones first for every valid count up to 200', () => {
    for (let n = 6; n <= 200; n++) {
      const sizes = PoulesService.calculatePouleSizes(n);
      expect(sizes.reduce((a, b) => a + b, 0)).toBe(n);
      expect(sizes).toEqual([...sizes].sort());
      expect(sizes.every((size) => size === 3 || size === 4)).toBe(true);
    }
  });

  it('names poules by letter and seeds one poule as a table', () => {
    expect([0, 1, 25].map(PoulesService.pouleName)).toEqual(['A', 'B', 'Z']);
    expect(PoulesService.createPouleSeed(['1', '2', '3', '4'])).toEqual([['1', '4'], ['3', '2']]);
    expect(PoulesService.createPouleSeed(['1', '2', '3'])).toEqual([['1'], ['3', '2']]);
    expect(() => PoulesService.createPouleSeed(['1', '2'])).toThrow('Invalid poule size: expected 3 or 4 entries, got 2');
    expect(() => PoulesService.createPouleSeed(ranks(5).map(String))).toThrow('got 5');
  });

  const poulePlaces = (count: number) =>
    Array.from({ length: count }, (_, p) => [1, 2, 3, 4].map((place) => `${PoulesService.pouleName(p)}${place}`));

  it.each<[number, FinalsKind, string[][]]>([
    [2, 'principale', [['A1', 'B2'], ['A2', 'B1']]],
    [3, 'principale', [['A1'], ['B2', 'C2'], ['C1', 'A2'], ['B1']]],
    [4, 'principale', [['A1', 'D2'], ['B2', 'C1'], ['B1', 'C2'], ['A2', 'D1']]],
    [2, 'complementaire', [['A3', 'B4'], ['A4', 'B3']]],
    [4, 'complementaire', [['A3', 'D4'], ['B4', 'C3'], ['B3', 'C4'], ['A4', 'D3']]],
  ])('orders the finals of %i poules (%s)', (count, kind, seed) => {
    expect(EliminationSeeding.createFromTable(PoulesService.createFinalsOrder(poulePlaces(count), kind) ?? [])).toEqual(seed);
  });

  it('has no fixed finals order for other numbers of poules', () => {
    expect(PoulesService.createFinalsOrder(poulePlaces(1), 'principale')).toBeUndefined();
    expect(PoulesService.createFinalsOrder(poulePlaces(5), 'principale')).toBeUndefined();
  });
});

describe('poule bracket', () => {
  const mode: TournamentModeBase = new PoulesMode();

  it('plays a poule of three with the bye handed on', async () => {
    const rounds = mode.initializeFromSeed(PoulesService.createPouleSeed(['1', '2', '3']), options);
    expect(rounds).toEqual([[['1'], ['3', '2']], [['1', null], [null]], [[null, null]]]);
    const after = await mode.newRound([], rounds, [[undefined, 1], [], []], options, 'single', {});
    expect(after[1]).toEqual([['1', '2'], ['3']]);
    expect(after[2]).toEqual([[null, '3']]);
    const played = await mode.newRound([], after, [[undefined, 1], [1, undefined], []], options, 'single', {});
    expect(played[2]).toEqual([['1', '3']]);
  });

  it('plays a poule of four', async () => {
    const rounds = mode.initializeFromSeed(PoulesService.createPouleSeed(['1', '2', '3', '4']), options);
    const winners: Winners = [[0, 1], [0, 1], []];
    const played = await mode.newRound([], rounds, winners, options, 'single', {});
    expect(played).toEqual([[['1', '4'], ['3', '2']], [['1', '2'], ['4', '3']], [['2', '3']]]);
  });

  it('refuses a seed that is not two matches', () => {
    expect(() => PouleBracket.updateBracket([['1', '2']])).toThrow('Invalid poule seed: expected 2 matches, got 1');
  });

  it('names the rounds and accepts only counts that make poules', () => {
    expect([0, 1, 2].map((index) => mode.generateRoundName(index, 3))).toEqual([
      { name: 'POULE_ROUND', nameParams: { index: 1 } },
      { name: 'POULE_ROUND', nameParams: { index: 2 } },
      { name: 'BARRAGE' },
    ]);
    expect([3, 4, 5, 6].map((n) => mode.isCheckInValid('single', ranks(n).map(String)))).toEqual([true, true, false, true]);
  });
});

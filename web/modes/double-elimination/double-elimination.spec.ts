import { defaultStageOptions, nextPowerOfTwo, seededRandom, type IdRounds, type TournamentModeBase, type Winners } from '../core';
import { playOut } from '../core/testing/play-out';
import { EliminationSeeding, SingleEliminationBracket } from '../elimination';
import { DoubleEliminationBracket, TOO_FEW_FOR_DOUBLE_ELIMINATION } from './double-elimination-bracket';
import { DoubleEliminationMode } from './double-elimination-mode';

const ranks = (n: number) => Array.from({ length: n }, (_, i) => String(i + 1));
const seedOf = (n: number) => EliminationSeeding.createFromTable(ranks(n));
const options = defaultStageOptions();
const mode: TournamentModeBase = new DoubleEliminationMode();
const rebuild = (rounds: IdRounds, winners: Winners) => mode.newRound([], rounds, winners, options, 'single', {});
/** Winners for the given rounds: every decided entry named in results wins its match. */
const upperWins = (rounds: IdRounds, upTo: number): Winners =>
  rounds.map((round, r) => round.map((match) => (r < upTo && match.length === 2 ? 0 : undefined)));

describe('double elimination bracket', () => {
  it.each([
    [4, 5],
    [8, 8],
    [16, 11],
    [32, 14],
  ])('a bracket of size %i has %i rounds', (size, count) => {
    const rounds = mode.initializeFromSeed(seedOf(size), options);
    expect(rounds).toHaveLength(count);
    const [winnerBracket, loserBracket] = DoubleEliminationBracket.roundsToBrackets(rounds);
    expect(winnerBracket.map((column) => column.length)).toEqual(
      SingleEliminationBracket.createWinnerBracket(size).map((column) => column.length),
    );
    expect(winnerBracket.at(-2)).toEqual([[null, null]]);
    expect(loserBracket).toHaveLength(DoubleEliminationBracket.getLoserColumnCount(size));
  });

  it('names the eight rounds of eight entries', () => {
    const names = Array.from({ length: 8 }, (_, i) => mode.generateRoundName(i, 8));
    expect(names).toEqual([
      { name: 'BASE_ROUND' },
      { name: 'LOSER_BRACKET', nameParams: { index: 1 } },
      { name: 'WINNER_BRACKET', nameParams: { index: 1 } },
      { name: 'LOSER_BRACKET', nameParams: { index: 2 } },
      { name: 'LOSER_BRACKET', nameParams: { index: 3 } },
      { name: 'WINNER_BRACKET', nameParams: { index: 2 } },
      { name: 'THIRD_PLACE' },
      { name: 'FINALS', nameParams: { denominator: 1 } },
    ]);
  });

  it('drops the losers of eight entries into the loser bracket, crossed', async () => {
    const rounds = mode.initializeFromSeed(seedOf(8), options);
    const afterFirst = await rebuild(rounds, upperWins(rounds, 1));
    expect(afterFirst[1]).toEqual([['8', '4'], ['6', '2']]);
    expect(afterFirst[2]).toEqual([['1', '5'], ['3', '7']]);
    const afterSemis = await rebuild(afterFirst, upperWins(afterFirst, 3));
    expect(afterSemis[3]).toEqual([['8', '7'], ['6', '5']]);
    // W final 1-3 and the loser bracket played on: the loser of the W final meets the L survivor for third place.
    const played = await rebuild(afterSemis, upperWins(afterSemis, 6));
    expect(played[5]).toEqual([['1', '3']]);
    expect(played[4]).toEqual([['8', '6']]);
    expect(played[6]).toEqual([['8', '3']]);
    const final = await rebuild(played, upperWins(played, 7));
    expect(final[7]).toEqual([['1', '8']]);
  });

  it.each([
    [1, 8, [7, 6, 5, 4, 3, 2, 1, 0]],
    [2, 4, [1, 0, 3, 2]],
    [3, 2, [1, 0]],
    [2, 8, [2, 3, 0, 1, 6, 7, 4, 5]],
    [4, 1, [0]],
  ])('crosses the losers of winner column %i (%i matches)', (f, m, targets) => {
    expect(Array.from({ length: m }, (_, g) => DoubleEliminationBracket.crossedMatchIndex(f, g, m))).toEqual(targets);
  });

  it('gives byes of the first column one-slot loser matches (6 entries)', async () => {
    const rounds = mode.initializeFromSeed(seedOf(6), options);
    expect(rounds[1]).toEqual([[null], [null]]);
    const played = await rebuild(rounds, [[undefined, 0, 1, undefined], ...rounds.slice(1).map(() => [])]);
    expect(played[1]).toEqual([['4'], ['3']]);
    expect(played[3]?.map((match) => match[0])).toEqual(['4', '3']);
  });

  it('passes an empty loser match on, so the dropped loser advances alone (5 entries)', async () => {
    const rounds = mode.initializeFromSeed(seedOf(5), options);
    expect(rounds[1]).toEqual([[null], []]);
    const winners: Winners = rounds.map(() => []);
    winners[0] = [undefined, 0, undefined, undefined];
    const afterFirst = await rebuild(rounds, winners);
    expect(afterFirst[2]).toEqual([['1', '5'], ['3', '2']]);
    winners[2] = [0, 1];
    const afterSemis = await rebuild(afterFirst, winners);
    expect(afterSemis[3]).toEqual([['4', '3'], ['5']]);
  });

  it('moves the dropped loser when a winner-bracket result is corrected', async () => {
    const rounds = mode.initializeFromSeed(seedOf(8), options);
    const winners = upperWins(rounds, 4);
    const played = await rebuild(await rebuild(await rebuild(rounds, winners), winners), winners);
    expect(played[3]?.[0]).toEqual(['8', '7']);
    expect(played[4]).toEqual([['8', '6']]);
    (winners[2] as Winners[number])[1] = 1;
    (winners[3] as Winners[number])[0] = undefined;
    const corrected = await rebuild(played, winners);
    expect(corrected[3]?.[0]).toEqual(['8', '3']);
    expect(corrected[4]).toEqual([[null, '6']]);
  });

  it('refuses two entries and inconsistent loser results', () => {
    expect(() => mode.initializeFromSeed(seedOf(2), options)).toThrow(TOO_FEW_FOR_DOUBLE_ELIMINATION);
    expect(() => DoubleEliminationBracket.updateBracket(seedOf(8), [[]])).toThrow(
      'Invalid number of entries in looserWinners (1) for elimination of size 5',
    );
  });

  it.each(Array.from({ length: 62 }, (_, i) => i + 3))('n = %i played to the end', async (n) => {
    const size = nextPowerOfTwo(n);
    const { rounds, winners } = await playOut(mode, seedOf(n), seededRandom(1000 + n));
    const loserColumns = DoubleEliminationBracket.getLoserColumnCount(size);
    expect(rounds).toHaveLength(SingleEliminationBracket.getColumnCount(size) - 1 + loserColumns);

    const losses = new Map(ranks(n).map((entry) => [entry, 0]));
    rounds.forEach((round, r) => {
      const inRound = round.flat();
      expect(new Set(inRound).size).toBe(inRound.length);
      round.forEach((match, m) => {
        const winner = winners[r]?.[m];
        if (match.length === 2 && (winner === 0 || winner === 1)) {
          const loser = match[1 - winner] as string;
          losses.set(loser, (losses.get(loser) as number) + 1);
        }
      });
    });
    const grandFinal = rounds.at(-1)?.[0] as string[];
    expect(grandFinal.every((side) => side !== null)).toBe(true);
    for (const [entry, count] of losses) {
      if (grandFinal.includes(entry)) expect(count).toBeLessThanOrEqual(2);
      else expect(count, entry).toBe(2);
    }
    const [champion, challenger] = grandFinal;
    expect(losses.get(champion as string)).toBeLessThanOrEqual(1);
    expect(losses.get(challenger as string)).toBeGreaterThanOrEqual(1);

    const names = rounds.map((_, i) => mode.generateRoundName(i, rounds.length)?.name);
    const spare = SingleEliminationBracket.getColumnCount(size) - 2;
    const winnerRounds = DoubleEliminationBracket.roundsToBrackets(rounds)[0].filter((_, j) => j !== spare);
    const namedWinner = rounds.filter((_, i) => names[i] === 'BASE_ROUND' || names[i] === 'WINNER_BRACKET');
    expect(namedWinner).toEqual(winnerRounds);
    expect(names.slice(-2)).toEqual(['THIRD_PLACE', 'FINALS']);
  });
});

import { nextPowerOfTwo, type IdMatch, type IdRounds, type Seed, type Winner, type Winners } from '../core';
import { SingleEliminationBracket } from '../elimination';

export type Brackets<T> = [winnerBracket: T[][], loserBracket: T[][]];

/** Two entries have no loser bracket to play. */
export const TOO_FEW_FOR_DOUBLE_ELIMINATION = 'Double elimination needs at least 3 entries';

/**
 * A winner bracket played as single elimination (its third-place column unused) and a loser bracket
 * where survivors and dropped losers meet in turn, ending in one grand final.
 */
export class DoubleEliminationBracket {
  /** Columns of the loser bracket: column L - 2 decides third place, L - 1 is the grand final. */
  static getLoserColumnCount(size: number): number {
    return 2 * Math.ceil(Math.log2(size / 2)) + 1;
  }

  static getLoserMatchCount(column: number, columnCount: number): number {
    return column === columnCount - 1 ? 1 : 2 ** Math.floor((columnCount - column - 2) / 2);
  }

  static createLooserBracket(seed: Seed): IdRounds {
    return DoubleEliminationBracket.loserColumns(DoubleEliminationBracket.sizeOf(seed), () => [null, null]);
  }

  static createLooserWinners(size: number): Winners {
    return DoubleEliminationBracket.loserColumns(size, () => undefined);
  }

  /** Winner and loser columns interleaved in playing order; the winner final replaces the spare column. */
  static bracketToRounds<T>(winnerBracket: T[][], loserBracket: T[][]): T[][] {
    const spare = winnerBracket.length - 2;
    const loserCount = loserBracket.length;
    const rounds = [winnerBracket[0] as T[]];
    for (let a = 0; a <= loserCount - 3; a++) {
      rounds.push(loserBracket[a] as T[]);
      if (a % 2 === 0) {
        const column = a / 2 + 1;
        rounds.push(winnerBracket[column === spare ? spare + 1 : column] as T[]);
      }
    }
    rounds.push(loserBracket[loserCount - 2] as T[], loserBracket[loserCount - 1] as T[]);
    return rounds;
  }

  static roundsToBrackets(rounds: IdRounds): Brackets<IdMatch> {
    return DoubleEliminationBracket.split(rounds, [[null, null]]);
  }

  static winnersToBrackets(winners: Winners): Brackets<Winner | null | undefined> {
    return DoubleEliminationBracket.split(winners, [undefined]);
  }

  static updateBracket(seed: Seed, loserWinners?: Winners, winnerWinners?: Winners): Brackets<IdMatch> {
    const size = DoubleEliminationBracket.sizeOf(seed);
    const winnerBracket = SingleEliminationBracket.updateBracket(seed, winnerWinners);
    const loserBracket = DoubleEliminationBracket.createLooserBracket(seed);
    const winnerResults = winnerWinners ?? SingleEliminationBracket.createEmptyWinners(size);
    const loserResults = loserWinners ?? DoubleEliminationBracket.createLooserWinners(size);
    if (loserResults.length !== loserBracket.length) {
      throw new Error(
        `Invalid number of entries in looserWinners (${loserResults.length}) for elimination of size ${loserBracket.length}`,
      );
    }
    DoubleEliminationBracket.dropLosers(winnerBracket, winnerResults, loserBracket);
    DoubleEliminationBracket.advanceLosers(loserBracket, loserResults);
    DoubleEliminationBracket.playGrandFinal(winnerBracket, winnerResults, loserBracket, loserResults);
    return [winnerBracket, loserBracket];
  }

  /**
   * Loser column for the losers of winner column f (the final counted as the spare column): the order is
   * crossed so that entries that met in the winner bracket do not meet again at once.
   */
  static crossedMatchIndex(f: number, g: number, m: number): number {
    if (f === 1) return m - g - 1;
    const h = Math.floor(m / 2);
    let k = g >= h ? m + h - g : h - g;
    if (h > 2) k = k % 2 === 0 ? k - 1 : k + 1;
    return f % 2 === 1 ? m - k : k - 1;
  }

  private static sizeOf(seed: Seed): number {
    const size = nextPowerOfTwo(2 * seed.length);
    if (size < 4) throw new Error(TOO_FEW_FOR_DOUBLE_ELIMINATION);
    return size;
  }

  private static dropLosers(winnerBracket: IdRounds, winnerResults: Winners, loserBracket: IdRounds): void {
    const spare = winnerBracket.length - 2;
    winnerBracket.forEach((column, f) => {
      if (f === spare) return;
      const counted = f === spare + 1 ? spare : f;
      column.forEach((match, g) => {
        const loser = SingleEliminationBracket.getLoser(match, winnerResults[f]?.[g]);
        if (counted === 0) {
          const target = (loserBracket[0] as IdMatch[])[Math.floor(g / 2)] as IdMatch;
          if (match.length < 2) SingleEliminationBracket.reduceMatchLength(target);
          else SingleEliminationBracket.updateMatch(target, loser, g % 2 === 0);
        } else {
          const index = DoubleEliminationBracket.crossedMatchIndex(counted, g, column.length);
          const target = (loserBracket[2 * counted - 1] as IdMatch[])[index] as IdMatch;
          SingleEliminationBracket.updateMatch(target, loser, false);
        }
      });
    });
  }

  /** Survivors take the upper side of odd columns, where the dropped losers take the lower one. */
  private static advanceLosers(loserBracket: IdRounds, loserResults: Winners): void {
    for (let f = 0; f <= loserBracket.length - 3; f++) {
      (loserBracket[f] as IdMatch[]).forEach((match, g) => {
        const even = f % 2 === 0;
        const target = (loserBracket[f + 1] as IdMatch[])[even ? g : Math.floor(g / 2)] as IdMatch;
        if (f === 0 && match.length === 0) {
          SingleEliminationBracket.reduceMatchLength(target);
          return;
        }
        const winner = SingleEliminationBracket.getWinner(match, loserResults[f]?.[g]);
        SingleEliminationBracket.updateMatch(target, winner, even || g % 2 === 0);
      });
    }
  }

  private static playGrandFinal(
    winnerBracket: IdRounds,
    winnerResults: Winners,
    loserBracket: IdRounds,
    loserResults: Winners,
  ): void {
    const finalColumn = winnerBracket.length - 1;
    const loserFinal = loserBracket.length - 2;
    const champion = SingleEliminationBracket.getWinner(
      (winnerBracket[finalColumn] as IdMatch[])[0] as IdMatch,
      winnerResults[finalColumn]?.[0],
    );
    const challenger = SingleEliminationBracket.getWinner(
      (loserBracket[loserFinal] as IdMatch[])[0] as IdMatch,
      loserResults[loserFinal]?.[0],
    );
    (loserBracket[loserFinal + 1] as IdMatch[])[0] = [champion ?? null, challenger ?? null];
  }

  private static loserColumns<T>(size: number, item: () => T): T[][] {
    const count = DoubleEliminationBracket.getLoserColumnCount(size);
    return Array.from({ length: count }, (_, j) =>
      Array.from({ length: DoubleEliminationBracket.getLoserMatchCount(j, count) }, item),
    );
  }

  /** Round 0 and 1 open the brackets; then one winner round and two loser rounds in turn. */
  private static split<T>(rounds: T[][], spareColumn: T[]): Brackets<T> {
    const winnerBracket: T[][] = [];
    const loserBracket: T[][] = [];
    rounds.forEach((round, i) => {
      const toWinners = i === 0 || (i >= 2 && (i - 2) % 3 === 0);
      (toWinners ? winnerBracket : loserBracket).push(round);
    });
    if (winnerBracket.length > 0) {
      const final = winnerBracket[winnerBracket.length - 1] as T[];
      winnerBracket.splice(winnerBracket.length - 1, 1, spareColumn, final);
    }
    return [winnerBracket, loserBracket];
  }
}

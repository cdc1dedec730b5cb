import type { IdMatch, IdRounds, Seed, Side, Winner, Winners } from '../core';

/** Places a side into a target match; upper is true for the side fed from an even match. */
export type MatchUpdate = (target: IdMatch, side: Side, upper: boolean) => void;

/**
 * A single-elimination bracket of size S: columns 0 .. C - 3 halve from S / 2 matches down to the
 * semi-finals, column C - 2 is the match for third place and column C - 1 the final.
 */
export class SingleEliminationBracket {
  static getColumnCount(size: number): number {
    return size <= 2 ? 1 : Math.log2(size) + 1;
  }

  static getMatchCount(column: number, columnCount: number): number {
    if (column < 0 || column >= columnCount) {
      throw new Error(`Index ${column} is out of bounds for column count ${columnCount}`);
    }
    return column >= columnCount - 2 ? 1 : 2 ** (columnCount - column - 2);
  }

  /** Every column filled with matches whose two sides are still open. */
  static createWinnerBracket(size: number): IdRounds {
    return SingleEliminationBracket.columns(size, () => [null, null]);
  }

  static createEmptyWinners(size: number): Winners {
    return SingleEliminationBracket.columns(size, () => undefined);
  }

  static getSeedFromBracket(rounds: IdRounds): Seed {
    return rounds[0] ?? [];
  }

  static seedElimination(seed: Seed): IdRounds {
    const bracket = SingleEliminationBracket.createWinnerBracket(2 * seed.length);
    bracket[0] = seed.map((match) => [...match]);
    return bracket;
  }

  /** A bye advances at once; a decided match its winner; a draw or no result nobody. */
  static getWinner(match: IdMatch, winner: Winner | null | undefined): Side {
    if (match.length === 1) return match[0];
    if (match.length === 2 && (winner === 0 || winner === 1)) return match[winner];
    return undefined;
  }

  static getLoser(match: IdMatch, winner: Winner | null | undefined): Side {
    if (match.length === 2 && (winner === 0 || winner === 1)) return match[1 - winner];
    return undefined;
  }

  static updateMatch(target: IdMatch, side: Side, upper: boolean): void {
    if (target.length === 0) return;
    if (target.length === 1) target[0] = side ?? null;
    else target[upper ? 0 : 1] = side ?? null;
  }

  /** A match that loses one slot keeps its upper side when present; a one-slot match becomes empty. */
  static reduceMatchLength(target: IdMatch): void {
    if (target.length === 2) target.splice(0, 2, target[0] ?? target[1] ?? null);
    else target.length = 0;
  }

  /** Rebuilt from the seed on every call, so a corrected or reset result clears all that depended on it. */
  static updateBracket(
    seed: Seed,
    winners?: Winners,
    update: MatchUpdate = SingleEliminationBracket.updateMatch,
  ): IdRounds {
    const size = 2 * seed.length;
    if (seed.length === 0 || !Number.isInteger(Math.log2(seed.length))) {
      throw new Error(`Invalid number of entries in seed (${seed.length}) for elimination of size ${size}`);
    }
    const bracket = SingleEliminationBracket.seedElimination(seed);
    const columns = bracket.length;
    const results = winners ?? SingleEliminationBracket.createEmptyWinners(size);
    if (results.length !== columns) {
      throw new Error(`Invalid number of winners (${results.length}) for bracket of size ${columns}`);
    }
    for (let j = 0; j <= columns - 3; j++) {
      (bracket[j] as IdMatch[]).forEach((match, u) => {
        const winner = results[j]?.[u];
        const upper = u % 2 === 0;
        if (j === columns - 3) {
          update((bracket[columns - 2] as IdMatch[])[0] as IdMatch, SingleEliminationBracket.getLoser(match, winner), upper);
        }
        const next = j === columns - 3 ? columns - 1 : j + 1;
        const target = (bracket[next] as IdMatch[])[Math.floor(u / 2)] as IdMatch;
        update(target, SingleEliminationBracket.getWinner(match, winner), upper);
      });
    }
    return bracket;
  }

  private static columns<T>(size: number, item: () => T): T[][] {
    const count = SingleEliminationBracket.getColumnCount(size);
    return Array.from({ length: count }, (_, j) =>
      Array.from({ length: SingleEliminationBracket.getMatchCount(j, count) }, item),
    );
  }
}

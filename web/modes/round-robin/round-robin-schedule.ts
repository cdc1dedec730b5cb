import type { IdMatch, Side } from '../core';

export interface RoundRobinPermutations {
  /** The numbers 1..n (twice for odd n); 1 stands for the first entry. */
  base: number[];
  /** The cycle along which every number but 1 moves in each pass. */
  cycle: number[];
  passes: number;
}

/** A fixed circle schedule: any round can be computed from the list order and its index alone. */
export class RoundRobinSchedule {
  /** Rounds per cycle: n for odd n (one bye each round), n - 1 for even n. */
  static getNumberOfRoundRobinRounds(n: number): number {
    if (n < 2) return 0;
    return n % 2 === 1 ? n : n - 1;
  }

  static getPermutations(n: number): RoundRobinPermutations {
    const odd = n % 2 === 1;
    const numbers = Array.from({ length: n }, (_, i) => i + 1);
    const base = odd ? [...numbers, ...numbers] : numbers;
    const cycle: number[] = [];
    for (let x = 3; x <= (odd ? n : n - 1); x += 2) cycle.push(x);
    cycle.push(odd ? n - 1 : n);
    for (let x = odd ? n - 3 : n - 2; x >= 2; x -= 2) cycle.push(x);
    return { base, cycle, passes: odd ? (n - 3) / 2 : n - 2 };
  }

  /** The pair sequence of n·(n - 1) numbers; two consecutive numbers are one match. */
  static calculatePairs(n: number): number[] {
    const { base, cycle, passes } = RoundRobinSchedule.getPermutations(n);
    const position = new Map(cycle.map((x, i) => [x, i]));
    const pairs = [...base];
    for (let p = 0; p < passes; p++) {
      for (const x of base) {
        pairs.push(x === 1 ? 1 : (cycle[((position.get(x) as number) + p + 1) % cycle.length] as number));
      }
    }
    return pairs;
  }

  /** Round r without byes; odd cycles swap the sides (the return leg). */
  static roundRobinRound(entries: readonly Side[], r: number): IdMatch[] {
    const n = entries.length;
    const rounds = RoundRobinSchedule.getNumberOfRoundRobinRounds(n);
    if (rounds === 0) return [];
    const half = Math.floor(n / 2);
    const swap = Math.floor(r / rounds) % 2 === 1;
    const start = (rounds - 1 - (r % rounds)) * 2 * half;
    const pairs = RoundRobinSchedule.calculatePairs(n).slice(start, start + 2 * half);
    const matches: IdMatch[] = [];
    for (let i = 0; i < pairs.length; i += 2) {
      const left = entries[(pairs[i] as number) - 1];
      const right = entries[(pairs[i + 1] as number) - 1];
      matches.push(swap ? [right, left] : [left, right]);
    }
    return matches;
  }
}

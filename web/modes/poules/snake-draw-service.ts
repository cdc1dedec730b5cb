import { engineLogger, type IdMatch, type Side } from '../core';

/** 0 puts an entry into the first pot, 2 into the second, 1 lets the draw deal it. */
export type PotWeight = 0 | 1 | 2;

const logger = engineLogger('SnakeDrawService');

/** Every round pairs the first pot against the second, the second turned by one place per round. */
export class SnakeDrawService {
  /** Turned left: the entry at position k comes first. */
  static rotateArray<T>(list: readonly T[], k: number): T[] {
    if (list.length === 0) return [];
    const shift = ((k % list.length) + list.length) % list.length;
    return [...list.slice(shift), ...list.slice(0, shift)];
  }

  static calculateRound(entries: readonly Side[], weights: readonly PotWeight[], roundIndex: number): IdMatch[] {
    if (entries.length < 2) return [];
    if (entries.length !== weights.length) throw new Error('SnakeDraw: Entries and weights must have the same length');
    let [first, second] = SnakeDrawService.fillPots(entries, weights);
    if (first.length === 0 || second.length === 0) {
      logger.warn('SnakeDraw: Group 1 or 2 is empty - fallback to normal mode');
      const half = Math.floor(entries.length / 2);
      first = entries.slice(0, half);
      second = entries.slice(half).reverse();
    }
    if (first.length > second.length) [first, second] = [second, first];
    const turned = SnakeDrawService.rotateArray(second, roundIndex);
    const matches: IdMatch[] = first.map((entry, k) => [entry, turned[k]]);
    const playing = new Set(matches.flat());
    return [...matches, ...entries.filter((entry) => !playing.has(entry)).map((entry) => [entry])];
  }

  /** Undecided entries go to the smaller pot, the second pot on a tie: alternation without buckets. */
  private static fillPots(entries: readonly Side[], weights: readonly PotWeight[]): [Side[], Side[]] {
    const first = entries.filter((_, i) => weights[i] === 0);
    const second = entries.filter((_, i) => weights[i] === 2);
    entries.forEach((entry, i) => {
      if (weights[i] !== 1) return;
      (first.length < second.length ? first : second).push(entry);
    });
    return [first, second];
  }
}

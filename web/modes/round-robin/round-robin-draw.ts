import type { IdRound, IdRounds, Side } from '../core';
import { RoundRobinSchedule } from './round-robin-schedule';

export class RoundRobinDraw {
  /** The scheduled matches, then a bye for every entry without one, in list order. */
  static calculateRound(entries: readonly Side[], roundIndex: number): IdRound {
    const matches = RoundRobinSchedule.roundRobinRound(entries, roundIndex);
    const playing = new Set(matches.flat());
    return [...matches, ...entries.filter((entry) => !playing.has(entry)).map((entry) => [entry])];
  }

  /** One whole cycle from round index s on. */
  static calculateFull(entries: readonly Side[], s: number): IdRounds {
    const rounds = RoundRobinSchedule.getNumberOfRoundRobinRounds(entries.length);
    return Array.from({ length: rounds }, (_, i) => RoundRobinDraw.calculateRound(entries, s + i));
  }
}

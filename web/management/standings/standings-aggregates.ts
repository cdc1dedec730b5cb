import { roundTo2Decimals } from '../../modes/core';
import type { StandingsRow } from './standings-row';

/** Rounding to the nearest integer with halves up, also for negative values. */
export const roundHalfUp = (value: number): number => Math.floor(value + 0.5);

/**
 * Corrected points per match: entries that came late, sat out or left play fewer matches than the
 * regulars; below the threshold T their missing matches count at the regulars' average.
 */
export function applyCorrectedPoints(rows: readonly StandingsRow[]): void {
  const regular = rows.filter((r) => r.firstRound <= 1 && !r.deactivated && !r.paused && r.matches > 0);
  const average = regular.reduce((sum, r) => sum + r.pointsPerMatch, 0) / regular.length;
  const matchesOfRegulars = regular.reduce((sum, r) => sum + r.matches, 0);
  const threshold = Math.min(roundHalfUp((0.75 * matchesOfRegulars) / regular.length), roundHalfUp(0.75 * regular.length));
  for (const row of rows) {
    if (regular.length > 0 && (row.paused || row.deactivated || row.firstRound > 1)) {
      row.hasCorrectedValue = row.matches < threshold;
    }
    if (row.hasCorrectedValue && row.matches > 0) {
      row.correctedPointsPerMatch = roundTo2Decimals((row.points - (threshold - row.matches) * average) / row.matches);
    } else {
      row.correctedPointsPerMatch = row.matches > 0 ? roundTo2Decimals(row.points / row.matches) : 0;
    }
  }
}

/** Lives left in last one standing, with the extra (zero or negative) offset of a late entry. */
export function applyLives(rows: readonly StandingsRow[], maxLostMatches: number | undefined): void {
  for (const row of rows) {
    row.lives = (maxLostMatches ?? 0) - row.matchesLost + (row.maxLostMatchesOffset ? row.maxLostMatchesOffset : 0);
  }
}

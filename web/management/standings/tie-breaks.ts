import { roundTo2Decimals, type Side } from '../../modes/core';
import { scoreOrZero, sideKey, sideMembers } from '../evaluation/result-values';
import type { EvaluatedMatch } from '../evaluation/match-evaluation';
import type { StandingsStats, StatsMap } from '../evaluation/standings-stats';

// The tie-breaks of a points table: Buchholz (the opponents' strength) and Sonneborn-Berger
// (the strength of the opponents beaten).

interface Opposition {
  leftKey: string | undefined;
  rightKey: string | undefined;
  leftMembers: string[];
  rightMembers: string[];
}

function oppositionOf(entries: readonly Side[]): Opposition {
  return {
    leftKey: sideKey(entries[0]),
    rightKey: sideKey(entries[1]),
    leftMembers: sideMembers(entries[0]),
    rightMembers: sideMembers(entries[1]),
  };
}

function sumOf(stats: StatsMap, keys: readonly string[], figure: (s: StandingsStats) => number): number {
  return keys.reduce((sum, key) => sum + (stats.has(key) ? figure(stats.get(key)!) : 0), 0);
}

/**
 * Buchholz 1 and 2 and their averages over the played matches: `bh1` sums the opponents' points,
 * `bh2` their `bh1`; an opponent met twice counts twice.
 */
export function applyBuchholz(stats: StatsMap, playedMatches: readonly EvaluatedMatch[]): void {
  const counts = new Map<string, number>();
  const count = (key: string, by: number) => counts.set(key, (counts.get(key) ?? 0) + by);
  const oppositions = playedMatches.map((match) => oppositionOf(match.entries));

  const firstPass = (own: string | undefined, other: string | undefined, members: string[], otherMembers: string[]) => {
    if (other !== undefined && own !== undefined && stats.has(other)) {
      const target = stats.get(own);
      if (target) {
        target.bh1 += stats.get(other)!.points;
        target.averageBh1 += stats.get(other)!.pointsPerMatch;
        count(own, 1);
      }
    }
    const otherPoints = sumOf(stats, otherMembers, (s) => s.points);
    const otherAverage = sumOf(stats, otherMembers, (s) => s.pointsPerMatch);
    for (const member of members) {
      const target = stats.get(member);
      if (!target) continue;
      target.bh1 += otherPoints;
      target.averageBh1 += otherAverage;
      count(member, otherMembers.length);
    }
  };
  for (const o of oppositions) {
    firstPass(o.rightKey, o.leftKey, o.rightMembers, o.leftMembers);
    firstPass(o.leftKey, o.rightKey, o.leftMembers, o.rightMembers);
  }

  const average1 = new Map<string, number>();
  for (const [key, s] of stats) {
    const n = counts.get(key) ?? 0;
    average1.set(key, n === 0 ? 0 : s.averageBh1 / n);
  }

  // The second pass reads the finished `bh1`, which it does not change.
  const secondPass = (own: string | undefined, other: string | undefined, members: string[], otherMembers: string[]) => {
    if (other !== undefined && own !== undefined && stats.has(other)) {
      const target = stats.get(own);
      if (target) {
        target.bh2 += stats.get(other)!.bh1;
        target.averageBh2 += average1.get(other)!;
      }
    }
    const otherBh1 = sumOf(stats, otherMembers, (s) => s.bh1);
    const otherAverage1 = otherMembers.reduce((sum, key) => sum + (average1.get(key) ?? 0), 0);
    for (const member of members) {
      const target = stats.get(member);
      if (!target) continue;
      target.bh2 += otherBh1;
      target.averageBh2 += otherAverage1;
    }
  };
  for (const o of oppositions) {
    secondPass(o.rightKey, o.leftKey, o.rightMembers, o.leftMembers);
    secondPass(o.leftKey, o.rightKey, o.leftMembers, o.rightMembers);
  }

  for (const [key, s] of stats) {
    const n = counts.get(key) ?? 0;
    if (n === 0) {
      s.bh1 = s.bh2 = s.averageBh1 = s.averageBh2 = 0;
    } else {
      s.averageBh1 = roundTo2Decimals(s.averageBh1 / n);
      s.averageBh2 = roundTo2Decimals(s.averageBh2 / n);
    }
  }
}

/** -1 left won, 1 right won, 0 drawn; decided by encounters from the raw set values. */
function matchDecision(match: EvaluatedMatch, encounterCount: number): -1 | 0 | 1 {
  let left = 0;
  let right = 0;
  for (const sets of (match.encounters ?? []).slice(0, encounterCount)) {
    let setsLeft = 0;
    let setsRight = 0;
    for (const set of sets) {
      const a = scoreOrZero(set[0]);
      const b = scoreOrZero(set[1]);
      if (a > b) setsLeft++;
      else if (b > a) setsRight++;
    }
    if (setsLeft >= setsRight) left++;
    if (setsRight >= setsLeft) right++;
  }
  return left > right ? -1 : right > left ? 1 : 0;
}

/**
 * Sonneborn-Berger over the played matches with two sides: the final points of every beaten
 * opponent, half of a drawn one's. Encounters beyond the configured count are not read.
 */
export function applySonnebornBerger(stats: StatsMap, playedMatches: readonly EvaluatedMatch[], encounterCount: number): void {
  const pointsOf = (key: string | undefined) => (key !== undefined ? (stats.get(key)?.points ?? 0) : 0);
  const add = (key: string | undefined, value: number) => {
    const target = key !== undefined ? stats.get(key) : undefined;
    if (target) target.sb += value;
  };
  for (const match of playedMatches) {
    if (match.entries.length < 2 || match.entries[0] == null || match.entries[1] == null) continue;
    const decision = matchDecision(match, encounterCount);
    const [winner, loser] = decision === 1 ? [match.entries[1], match.entries[0]] : [match.entries[0], match.entries[1]];
    const w = oppositionOf([winner, loser]);
    const pointsW = pointsOf(w.leftKey);
    const pointsO = pointsOf(w.rightKey);
    const sumW = sumOf(stats, w.leftMembers, (s) => s.points);
    const sumO = sumOf(stats, w.rightMembers, (s) => s.points);
    if (decision !== 0) {
      add(w.leftKey, pointsO);
      for (const member of w.leftMembers) add(member, sumO);
    } else {
      add(w.leftKey, pointsO / 2);
      add(w.rightKey, pointsW / 2);
      for (const member of w.leftMembers) add(member, sumO / 2);
      for (const member of w.rightMembers) add(member, sumW / 2);
    }
  }
  for (const s of stats.values()) s.sb = roundTo2Decimals(s.sb);
}

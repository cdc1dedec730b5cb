import { isPresent, sideEntryIds, type EntryId, type IdMatch, type IdRounds, type Winner, type Winners } from '../core';
import { CounterMap } from './counter-map';
import { PairMatrix } from './pair-matrix';

export interface EntryStats {
  /** Index of the first round with a match or a bye; -1 before. */
  firstRound: number;
  /** Two-sided matches played. */
  numMatches: number;
  /** Byes had; late entries get the average of the entries that started. */
  byeCount: number;
  /** Round of the latest bye; -1 before. */
  lastBye: number;
  /** Matches in a row since the last bye. */
  consecutiveMatches: number;
}

function freshStats(): EntryStats {
  return { firstRound: -1, numMatches: 0, byeCount: 0, lastBye: -1, consecutiveMatches: 0 };
}

function markPlayed(stats: EntryStats | undefined, roundIndex: number): void {
  if (!stats) return;
  stats.numMatches += 1;
  if (stats.firstRound === -1) stats.firstRound = roundIndex;
}

/** Who met whom, who played together, matches, byes and points over a group's earlier rounds. */
export class MatchHistory {
  readonly againstMatrix = new PairMatrix();
  readonly withMatrix = new PairMatrix();
  readonly entryStats = new Map<EntryId, EntryStats>();
  readonly points = new CounterMap<EntryId>();

  constructor(
    readonly standings: EntryId[],
    readonly previousRounds: IdRounds,
    readonly winners: Winners = [],
    readonly playersPerTeam = 1,
  ) {
    this.init();
  }

  getEntries(): EntryId[] {
    return [...this.standings];
  }

  /** The standings' ids, then every id met in earlier matches, once each. */
  static getAllEntries(standings: readonly EntryId[], previousRounds: IdRounds): EntryId[] {
    const all = new Set(standings);
    for (const round of previousRounds) {
      for (const match of round) {
        for (const side of match) for (const id of sideEntryIds(side)) if (id !== '') all.add(id);
      }
    }
    return [...all];
  }

  clear(ids: readonly EntryId[]): void {
    this.againstMatrix.clear(ids);
    this.withMatrix.clear(ids);
    this.entryStats.clear();
    for (const id of ids) this.entryStats.set(id, freshStats());
    this.points.clear(ids);
  }

  static calculatePoints(match: IdMatch, winner: Winner | null | undefined, points: CounterMap<EntryId>): void {
    const gain = (ids: EntryId[], by: number) => ids.forEach((id) => points.incrementOrAdd(id, by));
    if (match.length === 1) gain(sideEntryIds(match[0]), 1);
    else if (winner === 0 || winner === 1) gain(sideEntryIds(match[winner]), 1);
    else if (winner === -1) gain(match.flatMap(sideEntryIds), 0.5);
  }

  static updateMatrixData(
    roundIndex: number,
    match: IdMatch,
    withMatrix: PairMatrix,
    againstMatrix: PairMatrix,
    entryStats: Map<EntryId, EntryStats>,
  ): void {
    if (match.length === 1) {
      for (const id of sideEntryIds(match[0])) {
        const stats = entryStats.get(id);
        if (!stats) continue;
        stats.byeCount += 1;
        stats.lastBye = roundIndex;
        if (stats.firstRound === -1) stats.firstRound = roundIndex;
      }
    } else if (match.length === 2) {
      const isTeamMatch = match.some(Array.isArray);
      const update = isTeamMatch ? MatchHistory.updateTeamMatrixData : MatchHistory.updateSimpleMatrixData;
      update(roundIndex, match, withMatrix, againstMatrix, entryStats);
    }
  }

  /** Team sides: opponents across, partners within, every present member played. */
  static updateTeamMatrixData(
    roundIndex: number,
    match: IdMatch,
    withMatrix: PairMatrix,
    againstMatrix: PairMatrix,
    entryStats: Map<EntryId, EntryStats>,
  ): void {
    const left = sideEntryIds(match[0]);
    const right = sideEntryIds(match[1]);
    for (const x of left) for (const y of right) againstMatrix.increment(x, y);
    for (const side of [left, right]) {
      for (let i = 0; i < side.length; i++) {
        for (let j = i + 1; j < side.length; j++) withMatrix.increment(side[i] as EntryId, side[j] as EntryId);
      }
    }
    for (const id of [...left, ...right]) markPlayed(entryStats.get(id), roundIndex);
  }

  /** Single sides: both must be present to count. */
  static updateSimpleMatrixData(
    roundIndex: number,
    match: IdMatch,
    _withMatrix: PairMatrix,
    againstMatrix: PairMatrix,
    entryStats: Map<EntryId, EntryStats>,
  ): void {
    const [left, right] = match;
    if (!isPresent(left) || !isPresent(right) || Array.isArray(left) || Array.isArray(right)) return;
    againstMatrix.increment(left, right);
    markPlayed(entryStats.get(left), roundIndex);
    markPlayed(entryStats.get(right), roundIndex);
  }

  /** A match against an undecided slot is not played. */
  calculateConsecutiveMatches(): void {
    for (const round of this.previousRounds) {
      for (const match of round) {
        const played = match.length === 2 && match.every(isPresent);
        for (const id of match.flatMap(sideEntryIds)) {
          const stats = this.entryStats.get(id);
          if (!stats) continue;
          if (played) stats.consecutiveMatches += 1;
          else if (match.length === 1) stats.consecutiveMatches = 0;
        }
      }
    }
  }

  private init(): void {
    this.clear(MatchHistory.getAllEntries(this.standings, this.previousRounds));
    this.previousRounds.forEach((round, n) => {
      round.forEach((match, u) => {
        MatchHistory.calculatePoints(match, this.winners[n]?.[u], this.points);
        MatchHistory.updateMatrixData(n, match, this.withMatrix, this.againstMatrix, this.entryStats);
      });
      if (n >= 1) this.normaliseByes((stats) => stats.firstRound === n, n - 1);
    });
    if (this.previousRounds.length > 0) {
      this.normaliseByes((stats) => stats.firstRound === -1, this.previousRounds.length - 1);
    }
    this.calculateConsecutiveMatches();
  }

  /** Late and absent entries get the floored average bye count of the entries that started. */
  private normaliseByes(selected: (stats: EntryStats) => boolean, lastBye: number): void {
    const starters = [...this.entryStats.values()].filter((stats) => stats.firstRound === 0);
    if (starters.length === 0) return;
    const byeCount = Math.floor(starters.reduce((sum, stats) => sum + stats.byeCount, 0) / starters.length);
    for (const stats of this.entryStats.values()) {
      if (!selected(stats)) continue;
      stats.byeCount = byeCount;
      stats.lastBye = lastBye;
    }
  }
}

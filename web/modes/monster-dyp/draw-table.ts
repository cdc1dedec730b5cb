import { sideEntryIds, type EntryId, type IdRound } from '../core';
import type { MatchHistory } from '../history';

const EXCESS_BYE_WEIGHT = 10_000;
const BYE_AFTER_BYE = 1_000;
const RECENT_BYE_WEIGHT = 5;
const FEWER_MATCHES_WEIGHT = 3;
const CONSECUTIVE_MATCHES_WEIGHT = 50;
const OPPONENT_REPEAT_PENALTY = 25;
const TEAM_REPEAT_PENALTY = 50;

/** Where each player stood in one round: the match and, for two-sided matches, the side; -1 when absent. */
export interface RoundPlacement {
  match: Int32Array;
  side: Int32Array;
}

const tables = new WeakMap<MatchHistory, DrawTable>();

/**
 * A match history over the players of one draw as flat typed arrays indexed by standings position. The
 * draws rate thousands of candidates per round; reading the matrices by id for each would cost seconds at
 * a few hundred players, so they read these copies instead. The figures equal those of `DrawRating`.
 */
export class DrawTable {
  readonly ids: readonly EntryId[];
  readonly n: number;
  readonly partners: Int32Array;
  readonly opponents: Int32Array;
  readonly byeCount: Int32Array;
  readonly lastBye: Int32Array;
  readonly numMatches: Int32Array;
  /** Placement in the last round of the history (the previous round of a draw). */
  readonly lastRound: RoundPlacement;
  private readonly index: Map<EntryId, number>;
  private readonly minByeCount: number;
  private readonly totalMatches: number;
  private readonly consecutivePenalty: Int32Array;
  private readonly consecutivePenaltyTotal: number;

  /** One table per history; a history does not change once built. */
  static of(history: MatchHistory): DrawTable {
    let table = tables.get(history);
    if (!table) {
      table = new DrawTable(history);
      tables.set(history, table);
    }
    return table;
  }

  private constructor(history: MatchHistory) {
    this.ids = history.getEntries();
    const n = (this.n = this.ids.length);
    this.index = new Map(this.ids.map((id, i) => [id, i]));
    this.partners = new Int32Array(n * n);
    this.opponents = new Int32Array(n * n);
    for (let i = 0; i < n; i++) {
      const a = this.ids[i] as EntryId;
      for (let j = i + 1; j < n; j++) {
        const b = this.ids[j] as EntryId;
        this.partners[i * n + j] = this.partners[j * n + i] = history.withMatrix.get(a, b);
        this.opponents[i * n + j] = this.opponents[j * n + i] = history.againstMatrix.get(a, b);
      }
    }
    this.byeCount = new Int32Array(n);
    this.lastBye = new Int32Array(n);
    this.numMatches = new Int32Array(n);
    this.consecutivePenalty = new Int32Array(n);
    const limit = Math.ceil(n / (2 * history.playersPerTeam)) + 1;
    this.ids.forEach((id, i) => {
      const stats = history.entryStats.get(id);
      this.byeCount[i] = stats?.byeCount ?? 0;
      this.lastBye[i] = stats?.lastBye ?? -1;
      this.numMatches[i] = stats?.numMatches ?? 0;
      const consecutive = stats?.consecutiveMatches ?? 0;
      this.consecutivePenalty[i] = consecutive > limit ? (consecutive - limit) * CONSECUTIVE_MATCHES_WEIGHT : 0;
    });
    this.minByeCount = n > 0 ? Math.min(...this.byeCount) : 0;
    this.totalMatches = this.numMatches.reduce((sum, count) => sum + count, 0);
    this.consecutivePenaltyTotal = this.consecutivePenalty.reduce((sum, penalty) => sum + penalty, 0);
    this.lastRound = this.placement(history.previousRounds[history.previousRounds.length - 1]);
  }

  indexOf(id: EntryId): number {
    const i = this.index.get(id);
    if (i === undefined) throw new Error('Player ' + id + ' is not part of this draw');
    return i;
  }

  indicesOf(ids: readonly EntryId[]): number[] {
    return ids.map((id) => this.indexOf(id));
  }

  idsOf(indices: ArrayLike<number>): EntryId[] {
    return Array.from(indices, (i) => this.ids[i] as EntryId);
  }

  /** Each player's position in the given order, -1 for players not in it. */
  positionsIn(order: readonly EntryId[]): Int32Array {
    const position = new Int32Array(this.n).fill(-1);
    order.forEach((id, p) => {
      const i = this.index.get(id);
      if (i !== undefined) position[i] = p;
    });
    return position;
  }

  placement(round: IdRound | undefined): RoundPlacement {
    const match = new Int32Array(this.n).fill(-1);
    const side = new Int32Array(this.n).fill(-1);
    (round ?? []).forEach((sides, m) => {
      sides.forEach((entrySide, s) => {
        for (const id of sideEntryIds(entrySide)) {
          const i = this.index.get(id);
          if (i === undefined) continue;
          match[i] = m;
          if (sides.length === 2) side[i] = 2 * m + s;
        }
      });
    });
    return { match, side };
  }

  /** Member pairs of one team that were partners before. */
  repeatedPairs(members: ArrayLike<number>): number {
    let pairs = 0;
    for (let a = 0; a < members.length; a++) {
      const row = (members[a] as number) * this.n;
      for (let b = a + 1; b < members.length; b++) if ((this.partners[row + (members[b] as number)] as number) > 0) pairs++;
    }
    return pairs;
  }

  /** 25 per earlier meeting of a player of one team with a player of the other. */
  againstRating(left: ArrayLike<number>, right: ArrayLike<number>): number {
    let meetings = 0;
    for (let a = 0; a < left.length; a++) {
      const row = (left[a] as number) * this.n;
      for (let b = 0; b < right.length; b++) meetings += this.opponents[row + (right[b] as number)] as number;
    }
    return OPPONENT_REPEAT_PENALTY * meetings;
  }

  /** 50 when every member stood on one side of a two-sided match of the given round. */
  teamRating(members: ArrayLike<number>, round: RoundPlacement = this.lastRound): number {
    const side = round.side[members[0] as number] as number;
    if (side < 0) return 0;
    for (let a = 1; a < members.length; a++) if (round.side[members[a] as number] !== side) return 0;
    return TEAM_REPEAT_PENALTY;
  }

  /** |sum of positions of the first half - sum of positions of the second half|. */
  fairness(players: ArrayLike<number>, from = 0, to = players.length): number {
    const half = from + Math.floor((to - from) / 2);
    let difference = 0;
    for (let p = from; p < to; p++) difference += p < half ? (players[p] as number) : -(players[p] as number);
    return Math.abs(difference);
  }

  /** Excess byes and recent byes of one player sitting out in the round numbered roundNumber (from 1). */
  private byeHistoryPenalty(player: number, roundNumber: number): number {
    let penalty = 0;
    const excess = (this.byeCount[player] as number) - this.minByeCount;
    if (excess > 0) penalty += excess * EXCESS_BYE_WEIGHT;
    const lastBye = this.lastBye[player] as number;
    if (lastBye >= 0) {
      const between = roundNumber - lastBye - 2;
      if (between === 0) penalty += BYE_AFTER_BYE;
      else if (between === 1 || between === 2) penalty += (3 - between) * RECENT_BYE_WEIGHT;
    }
    return penalty;
  }

  /**
   * Penalty of a bye list: its players' bye history and missing matches plus the long runs of matches of
   * everybody else. The share for missing matches is summed as a whole-number numerator and divided once,
   * so that the same bye list always gives exactly the same figure whatever its order.
   */
  byePenalty(byePlayers: ArrayLike<number>, roundNumber: number, from = 0, to = byePlayers.length): number {
    if (to <= from) return 0;
    let penalty = this.consecutivePenaltyTotal;
    let fewerMatches = 0;
    for (let b = from; b < to; b++) {
      const player = byePlayers[b] as number;
      penalty += this.byeHistoryPenalty(player, roundNumber) - (this.consecutivePenalty[player] as number);
      fewerMatches += Math.max(0, this.totalMatches - this.n * (this.numMatches[player] as number));
    }
    return penalty + (fewerMatches * FEWER_MATCHES_WEIGHT) / this.n;
  }
}

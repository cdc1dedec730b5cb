import { platformRandom, type RandomSource } from '../core';
import { DrawTable } from './draw-table';
import { byelessTeams, distributeRoundRobin, playingCount } from './team-split';

const SHUFFLES_PER_ROUND = 20_000;
const STAGNATION_LIMIT = 2_000;

/** The criteria of a candidate round, most important first; smaller is better in each. */
interface Score {
  consecutiveByes: number;
  excessByes: number;
  repeatedPartners: number;
  rating: number;
  fairness: number;
}

const WORST: Score = {
  consecutiveByes: Infinity,
  excessByes: Infinity,
  repeatedPartners: Infinity,
  rating: Infinity,
  fairness: Infinity,
};

export interface SearchResult {
  /** Teams as standings positions, in the order the matches pair them (1-2, 3-4, ...). */
  teams: number[][];
  byes: number[];
}

/**
 * Teams as lists of positions in the shuffled order. Candidates differ only in who stands at which
 * position, so the split is worked out once and every candidate reads its teams through it.
 */
function teamLayout(playing: number, t: number, byeless: boolean): Int32Array[] {
  const positions = Array.from({ length: playing }, (_, p) => p);
  const teams = byeless ? byelessTeams(positions, t) : distributeRoundRobin(positions, playing / t);
  return teams.map((team) => Int32Array.from(team));
}

/**
 * The shuffle search for the teams of one round: shuffle the players, let the first `playing` play in the
 * fixed team layout and the rest sit out, and keep the best candidate by bye fairness, repeated partners,
 * ratings and balance. The cheap bye criteria reject most candidates before the others are computed.
 */
export class RoundSearch {
  private readonly order: Int32Array;
  private readonly layout: Int32Array[];
  private readonly playing: number;
  private readonly previousRound: number;
  private readonly roundNumber: number;
  private readonly minBye: number;
  private readonly left: Int32Array;
  private readonly right: Int32Array;

  constructor(
    private readonly table: DrawTable,
    players: readonly number[],
    earlierRounds: number,
    private readonly t: number,
    byeless: boolean,
    private readonly random: RandomSource = platformRandom,
  ) {
    this.order = Int32Array.from(players);
    this.playing = byeless ? players.length : playingCount(players.length, t);
    this.layout = teamLayout(this.playing, t, byeless);
    this.roundNumber = earlierRounds + 1;
    this.previousRound = earlierRounds - 1;
    this.minBye = players.reduce((min, p) => Math.min(min, table.byeCount[p] as number), Infinity);
    const largestTeam = Math.max(0, ...this.layout.map((team) => team.length));
    this.left = new Int32Array(largestTeam);
    this.right = new Int32Array(largestTeam);
  }

  run(): SearchResult {
    let best = WORST;
    let bestOrder = this.order.slice();
    let stale = 0;
    for (let shuffle = 0; shuffle < SHUFFLES_PER_ROUND; shuffle++) {
      if (best.repeatedPartners === 0 && stale >= STAGNATION_LIMIT) break;
      this.shuffleOrder();
      const score = this.score(best);
      if (score) {
        best = score;
        bestOrder = this.order.slice();
        stale = 0;
      } else {
        stale++;
      }
    }
    return {
      teams: this.layout.map((team) => Array.from(team, (position) => bestOrder[position] as number)),
      byes: Array.from(bestOrder.subarray(this.playing)),
    };
  }

  private shuffleOrder(): void {
    const order = this.order;
    for (let m = order.length; m > 0; m--) {
      const r = Math.floor(this.random() * m);
      const last = order[m - 1] as number;
      order[m - 1] = order[r] as number;
      order[r] = last;
    }
  }

  /** The score of the current order when it beats the best, else nothing. */
  private score(best: Score): Score | undefined {
    const consecutiveByes = this.countByes((p) => this.table.lastBye[p] === this.previousRound);
    if (consecutiveByes > best.consecutiveByes) return undefined;
    let better = consecutiveByes < best.consecutiveByes;
    const excessByes = this.countByes((p) => (this.table.byeCount[p] as number) > this.minBye);
    if (!better && excessByes > best.excessByes) return undefined;
    better ||= excessByes < best.excessByes;
    const repeatedPartners = this.repeatedPartners(better ? Infinity : best.repeatedPartners);
    if (!better && repeatedPartners > best.repeatedPartners) return undefined;
    better ||= repeatedPartners < best.repeatedPartners;
    const rating = this.rating(better ? Infinity : best.rating);
    if (!better && rating > best.rating) return undefined;
    better ||= rating < best.rating;
    const fairness = this.fairness();
    if (!better && fairness >= best.fairness) return undefined;
    return { consecutiveByes, excessByes, repeatedPartners, rating, fairness };
  }

  private countByes(counted: (player: number) => boolean): number {
    let count = 0;
    for (let p = this.playing; p < this.order.length; p++) if (counted(this.order[p] as number)) count++;
    return count;
  }

  /** The members of team k of the current order, written into a scratch buffer. */
  private team(k: number, buffer: Int32Array): Int32Array {
    const positions = this.layout[k] as Int32Array;
    const members = buffer.subarray(0, positions.length);
    for (let m = 0; m < positions.length; m++) members[m] = this.order[positions[m] as number] as number;
    return members;
  }

  /** Stops counting once above the limit: the candidate is lost anyway. */
  private repeatedPartners(limit: number): number {
    let pairs = 0;
    for (let k = 0; k < this.layout.length && pairs <= limit; k++) pairs += this.table.repeatedPairs(this.team(k, this.left));
    return pairs;
  }

  /** Opponent repeats and last-round teams over the matches of consecutive teams, plus the bye penalty. */
  private rating(limit: number): number {
    let rating = this.table.byePenalty(this.order, this.roundNumber, this.playing);
    for (let k = 0; k + 1 < this.layout.length && rating <= limit; k += 2) {
      const left = this.team(k, this.left);
      const right = this.team(k + 1, this.right);
      rating += this.table.againstRating(left, right) + this.table.teamRating(left) + this.table.teamRating(right);
    }
    return rating;
  }

  /** Balance by standings over chunks of two teams' worth of the shuffled playing players. */
  private fairness(): number {
    let fairness = 0;
    for (let from = 0; from < this.playing; from += 2 * this.t) {
      fairness += this.table.fairness(this.order, from, Math.min(from + 2 * this.t, this.playing));
    }
    return fairness;
  }
}

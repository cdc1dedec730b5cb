import { platformRandom, shuffle, type EntryId, type IdMatch, type IdRound, type IdRounds, type RandomSource } from '../core';
import { MatchHistory, type EntryStats } from '../history';
import { DrawTable } from '../monster-dyp';
import { permuteIterator } from './permute-iterator';

const STARTING_ORDERS = 1_000;
const STALE_LIMIT = 100;
const MEETING_WEIGHT = 5;

/**
 * Who plays first: entries that have not played yet, then those with the most and the most recent byes,
 * then those with the fewest matches. The entry sorting last gets the bye, so the bye rotates to whoever
 * waited longest for one; equal entries keep their standings order.
 */
function playOrder(a: EntryStats, b: EntryStats): number {
  if (a.numMatches !== b.numMatches && (a.numMatches === 0 || b.numMatches === 0)) {
    return a.numMatches === 0 ? -1 : 1;
  }
  return b.byeCount - a.byeCount || b.lastBye - a.lastBye || a.numMatches - b.numMatches;
}

/** Rounds of fixed entries (single ids as sides) among the entries that still have lives. */
export class LastOneStandingTeamDraw {
  static calculateTeamModeRound(entries: EntryId[], idRounds: IdRounds, random: RandomSource = platformRandom): IdRound {
    if (entries.length < 2) return [];
    if (idRounds.length === 0) return LastOneStandingTeamDraw.createFirstRound(entries);
    const history = new MatchHistory(entries, idRounds, [], 1);
    const [playing, bye] = LastOneStandingTeamDraw.getTeamsForRound(entries, history);
    const order = LastOneStandingTeamDraw.findBestRoundCombination(playing, entries, history, random);
    return [...LastOneStandingTeamDraw.createMatches(order), ...bye.map((entry): IdMatch => [entry])];
  }

  /** The first half of the list against the second half; with an odd count the last entry has the bye. */
  static createFirstRound(entries: EntryId[]): IdRound {
    const half = Math.floor(entries.length / 2);
    const round: IdRound = entries.slice(0, half).map((entry, i) => [entry, entries[half + i] as EntryId]);
    if (entries.length % 2 === 1) round.push([entries[entries.length - 1] as EntryId]);
    return round;
  }

  /** [the entries that play, the entry with the bye (none for an even count)]. */
  static getTeamsForRound(entries: EntryId[], history: MatchHistory): [EntryId[], EntryId[]] {
    const stats = (entry: EntryId) => history.entryStats.get(entry) as EntryStats;
    const sorted = [...entries].sort((a, b) => playOrder(stats(a), stats(b)));
    const playing = Math.floor(entries.length / 2) * 2;
    return [sorted.slice(0, playing), sorted.slice(playing)];
  }

  /**
   * Walks the permutations of shuffled starting orders and keeps the one with the fewest earlier meetings,
   * then the closest standings. The count of permutations without improvement carries over from walk to
   * walk, so once a walk was abandoned each new one ends after its first permutation unless that improves.
   */
  static findBestRoundCombination(
    playing: EntryId[],
    entries: EntryId[],
    history: MatchHistory,
    random: RandomSource = platformRandom,
  ): EntryId[] {
    const table = DrawTable.of(history);
    const position = table.positionsIn(entries);
    let best = [...playing];
    let bestRating = Infinity;
    let bestFairness = Infinity;
    let stale = 0;
    for (let start = 0; start < STARTING_ORDERS; start++) {
      let abandoned = false;
      for (const order of permuteIterator(shuffle(table.indicesOf(playing), false, random))) {
        const rating = roundRating(order, table);
        const fairness = rating <= bestRating ? pairDistance(order, position) : Infinity;
        if (rating < bestRating || (rating === bestRating && fairness < bestFairness)) {
          best = table.idsOf(order);
          bestRating = rating;
          bestFairness = fairness;
          stale = 0;
        }
        stale++;
        if (stale > STALE_LIMIT) {
          abandoned = true;
          break;
        }
      }
      if (!abandoned) break;
    }
    return best;
  }

  /** 5 per earlier meeting of the would-be opponents. */
  static getRoundRating(order: EntryId[], history: MatchHistory): number {
    const table = DrawTable.of(history);
    return roundRating(table.indicesOf(order), table);
  }

  static createMatches(order: EntryId[]): IdRound {
    const round: IdRound = [];
    for (let i = 0; i + 1 < order.length; i += 2) round.push([order[i] as EntryId, order[i + 1] as EntryId]);
    return round;
  }
}

function roundRating(order: readonly number[], table: DrawTable): number {
  let meetings = 0;
  for (let i = 0; i + 1 < order.length; i += 2) {
    meetings += table.opponents[(order[i] as number) * table.n + (order[i + 1] as number)] as number;
  }
  return MEETING_WEIGHT * meetings;
}

/** Sum over the pairs of the distance of their standings positions. */
function pairDistance(order: readonly number[], position: Int32Array): number {
  let distance = 0;
  for (let i = 0; i + 1 < order.length; i += 2) {
    distance += Math.abs((position[order[i] as number] as number) - (position[order[i + 1] as number] as number));
  }
  return distance;
}

import {
  isPresent,
  matchEntryIds,
  platformRandom,
  shuffle,
  type EntryId,
  type IdMatch,
  type IdRound,
  type IdRounds,
  type PreDrawResult,
  type RandomSource,
  type StageOptions,
  type Winners,
} from '../core';
import { MatchHistory } from '../history';
import { DrawTable } from './draw-table';
import { MonsterDypDraw } from './monster-dyp-draw';
import { canDrawWithoutByes } from './team-split';

const MAX_SAMPLES = 2_000;
const STAGNANT_LIMIT = 300;

/** runningRound: the round being played; partialRound: a round started by pre-drawn matches; nextRound: the round the next draw fills. */
export interface RoundState {
  runningRound: number;
  partialRound: number;
  nextRound: number;
}

function isTwoSided(match: IdMatch): boolean {
  return match.length === 2;
}

function isUnfinished(match: IdMatch, winner: number | null | undefined): boolean {
  return isTwoSided(match) && !isPresent(winner);
}

/** Single matches of the next round drawn from players who are free while the running round is played. */
export class MonsterPreDraw {
  static preDraw(
    players: EntryId[],
    idRounds: IdRounds,
    winners: Winners,
    options: StageOptions,
    random: RandomSource = platformRandom,
  ): PreDrawResult | undefined {
    if (idRounds.length === 0) return undefined;
    const state = MonsterPreDraw.getRoundState(players, idRounds);
    const planned = (options.numRoundsPlanned ?? 0) > 0 ? (options.numRoundsPlanned as number) : Infinity;
    if (state.nextRound >= planned) return undefined;
    if (players.length < 2 * options.numPlayersPerTeam) return undefined;
    return MonsterPreDraw.roundComplete(idRounds, winners, state.runningRound)
      ? MonsterPreDraw.drawRest(players, idRounds, options, state, random)
      : MonsterPreDraw.predrawMatch(players, idRounds, winners, options, state, random);
  }

  static roundComplete(idRounds: IdRounds, winners: Winners, roundIndex: number): boolean {
    if (roundIndex < 0) return true;
    return (idRounds[roundIndex] ?? []).every((match, m) => !isUnfinished(match, winners[roundIndex]?.[m]));
  }

  static playersInRound(round: IdRound | undefined): Set<EntryId> {
    return new Set((round ?? []).flatMap(matchEntryIds));
  }

  /**
   * The last round is partial while pre-drawn matches have started it and the rest is still to be drawn:
   * it has no bye match and leaves out some of the players, one of whom took part in the previous round.
   * Matches are pre-drawn only while a match of the running round is still being played, and its players
   * are not free, so a partial round also leaves out every player of some match of the previous round, even
   * when those players pause afterwards. A round drawn whole while some players were paused holds their
   * partners and opponents: once they resume, they wait for the next round instead of being added to it.
   */
  static isPartialRound(players: readonly EntryId[], idRounds: IdRounds, roundIndex: number): boolean {
    const round = idRounds[roundIndex];
    const previous = idRounds[roundIndex - 1];
    if (roundIndex < 1 || !round || !previous || !round.every(isTwoSided)) return false;
    const inRound = MonsterPreDraw.playersInRound(round);
    const inPrevious = MonsterPreDraw.playersInRound(previous);
    const missingFromPrevious = players.some((player) => !inRound.has(player) && inPrevious.has(player));
    const matchLeftOut = previous.some((match) => isTwoSided(match) && matchEntryIds(match).every((id) => !inRound.has(id)));
    return missingFromPrevious && matchLeftOut;
  }

  static getRoundState(players: readonly EntryId[], idRounds: IdRounds): RoundState {
    if (idRounds.length === 0) return { runningRound: -1, partialRound: -1, nextRound: 0 };
    const last = idRounds.length - 1;
    if (MonsterPreDraw.isPartialRound(players, idRounds, last)) {
      return { runningRound: last - 1, partialRound: last, nextRound: last };
    }
    return { runningRound: last, partialRound: -1, nextRound: last + 1 };
  }

  static getFreeEntries(players: EntryId[], idRounds: IdRounds, winners: Winners, state: RoundState): EntryId[] {
    const placed = MonsterPreDraw.playersInRound(idRounds[state.partialRound]);
    (idRounds[state.runningRound] ?? []).forEach((match, m) => {
      if (isUnfinished(match, winners[state.runningRound]?.[m])) matchEntryIds(match).forEach((id) => placed.add(id));
    });
    return players.filter((player) => !placed.has(player));
  }

  static getEntriesNotInRound(players: EntryId[], idRounds: IdRounds, roundIndex: number): EntryId[] {
    if (roundIndex < 0) return [...players];
    const inRound = MonsterPreDraw.playersInRound(idRounds[roundIndex]);
    return players.filter((player) => !inRound.has(player));
  }

  /** The count players with the lowest bye penalty; equal penalties are decided by a shuffle. */
  static selectByeCandidates(
    players: EntryId[],
    history: MatchHistory,
    roundNumber: number,
    count: number,
    random: RandomSource = platformRandom,
  ): EntryId[] {
    if (count <= 0) return [];
    return shuffle(players, true, random)
      .map((player) => ({ player, penalty: MonsterDypDraw.calculateByePenalty([player], history, roundNumber) }))
      .sort((a, b) => a.penalty - b.penalty)
      .slice(0, count)
      .map(({ player }) => player);
  }

  static predrawMatch(
    players: EntryId[],
    idRounds: IdRounds,
    winners: Winners,
    options: StageOptions,
    state: RoundState,
    random: RandomSource = platformRandom,
  ): PreDrawResult | undefined {
    const t = options.numPlayersPerTeam;
    const running = state.runningRound;
    const history = new MatchHistory(players, idRounds.slice(0, running + 1), winners.slice(0, running + 1), t);
    const free = MonsterPreDraw.getFreeEntries(players, idRounds, winners, state);
    const open = MonsterPreDraw.getEntriesNotInRound(players, idRounds, state.partialRound);
    const byeCount = options.preventByes ? 0 : players.length % (2 * t);
    const reserved = new Set(MonsterPreDraw.selectByeCandidates(open, history, running + 2, byeCount, random));
    const candidates = free.filter((player) => !reserved.has(player));
    if (candidates.length < 2 * t) return undefined;
    const left = open.length - 2 * t;
    if (left < 4 * t || (options.preventByes && !canDrawWithoutByes(left, t))) return undefined;
    const match = MonsterPreDraw.findBestMatch(history, candidates, running, t, players, random);
    return match ? { matches: [match], roundIndex: state.nextRound } : undefined;
  }

  /** The rest of the next round with the ordinary draw, over the players not yet placed in it. */
  static drawRest(
    players: EntryId[],
    idRounds: IdRounds,
    options: StageOptions,
    state: RoundState,
    random: RandomSource = platformRandom,
  ): PreDrawResult | undefined {
    const rest = MonsterPreDraw.getEntriesNotInRound(players, idRounds, state.partialRound);
    if (rest.length === 0) return undefined;
    const t = options.numPlayersPerTeam;
    const byeless = options.preventByes && canDrawWithoutByes(rest.length, t);
    const round = MonsterDypDraw.calculateRound(rest, idRounds.slice(0, state.runningRound + 1), t, byeless, random);
    return round.length > 0 ? { matches: round, roundIndex: state.nextRound } : undefined;
  }

  /**
   * The best of sampled matches of two teams of t: no former partners in a team and not a replay of a match
   * of the running round, then the fewest earlier meetings, then the best balance by standings.
   */
  static findBestMatch(
    history: MatchHistory,
    candidates: EntryId[],
    runningRound: number,
    t: number,
    players: EntryId[],
    random: RandomSource = platformRandom,
  ): IdMatch | undefined {
    if (candidates.length < 2 * t) return undefined;
    const table = DrawTable.of(history);
    const running = table.placement(history.previousRounds[runningRound]);
    const position = table.positionsIn(players);
    const sample = table.indicesOf(candidates);
    let best: { left: number[]; right: number[] } | undefined;
    let bestRating = Infinity;
    let bestFairness = Infinity;
    let stale = 0;
    for (let s = 0; s < MAX_SAMPLES; s++) {
      if (best && bestRating === 0 && stale >= STAGNANT_LIMIT) break;
      stale++;
      shuffle(sample, false, random);
      const left = sample.slice(0, t);
      const right = sample.slice(t, 2 * t);
      if (table.repeatedPairs(left) > 0 || table.repeatedPairs(right) > 0) continue;
      if (allInOneMatch(sample, 2 * t, running.match)) continue;
      const rating = table.againstRating(left, right) + table.teamRating(left, running) + table.teamRating(right, running);
      if (rating > bestRating) continue;
      const fairness = table.fairness(sample.slice(0, 2 * t).map((player) => position[player] as number));
      if (rating === bestRating && fairness >= bestFairness) continue;
      best = { left, right };
      bestRating = rating;
      bestFairness = fairness;
      stale = 0;
    }
    return best && [table.idsOf(best.left), table.idsOf(best.right)];
  }
}

/** The first count sampled players all played one match of the running round. */
function allInOneMatch(sample: readonly number[], count: number, matchOf: Int32Array): boolean {
  const match = matchOf[sample[0] as number] as number;
  if (match < 0) return false;
  for (let p = 1; p < count; p++) if (matchOf[sample[p] as number] !== match) return false;
  return true;
}


import type { Side } from '../../modes/core';
import { isEliminationMode } from '../../modes/registry';
import { isWinnerOf, loserSide, winnerSide, type SidedMatch } from '../evaluation/match-sides';
import { sideIds } from '../evaluation/result-values';
import type { StatsMap } from '../evaluation/standings-stats';
import { roundHalfUp } from './standings-aggregates';

/** A match of the bracket as the places read it. */
export interface PlacedMatch extends SidedMatch {
  isLiveResult?: boolean;
}

/**
 * The match for third place can be played: it is switched on and both semi-finals have two sides.
 * A bye in the semi-finals (a bracket of three) leaves it without its second side for good, so its
 * semi-final's loser is third at once. `matches` end with the semi-finals, third place and final.
 */
export function thirdPlacePlayable(eliminationThirdPlace: boolean, numRounds: number, matches: readonly PlacedMatch[]): boolean {
  if (!eliminationThirdPlace || numRounds < 3) return eliminationThirdPlace;
  return matches.slice(-4, -2).every((semiFinal) => semiFinal.entries.length === 2);
}

/** Every key's result in the previous stage: the first row found for the entry. */
export function applyPrelimResults(stats: StatsMap, previousRows: readonly { entryId: string; result: number }[]): void {
  const firstRow = new Map<string, number>();
  for (const row of previousRows) if (!firstRow.has(row.entryId)) firstRow.set(row.entryId, row.result);
  for (const [key, s] of stats) {
    const result = firstRow.get(key);
    if (result !== undefined) s.prelimResult = result;
  }
}

/**
 * Single elimination: the place follows from the round an entry went out in. With a third-place
 * match the semi-final losers wait for it with result 0.
 */
export function applyEliminationPlaces(stats: StatsMap, numRounds: number, thirdPlace: boolean): void {
  for (const s of stats.values()) {
    const last = s.lastRound;
    const lost = s.matchesLost;
    const decided =
      last === numRounds ||
      (thirdPlace ? (last < numRounds - 2 && lost === 1) || (last === numRounds - 1 && lost > 0) : lost > 0);
    s.finalResult = decided;
    if (!decided) s.result = 0;
    else if (last === numRounds) s.result = lost === 0 ? 1 : 2;
    else if (last === numRounds - 1) s.result = lost === 1 ? 3 : 4;
    else s.result = 2 ** (numRounds - last - 1) + 1;
  }
}

/** Double elimination: out after two losses, placed by the loser-bracket round reached. */
export function applyDoubleEliminationPlaces(stats: StatsMap, numRounds: number, matches: readonly PlacedMatch[]): void {
  const finalMatch = matches.at(-1);
  for (const [key, s] of stats) {
    const last = s.lastRound;
    const decided = last === numRounds || s.matchesLost > 1;
    s.finalResult = decided;
    if (!decided) s.result = 0;
    else if (last === numRounds) s.result = finalMatch && isWinnerOf(finalMatch, key) ? 1 : 2;
    else if (last === numRounds - 1) s.result = 3;
    else if (last === numRounds - 3) s.result = 4;
    else s.result = loserBracketPlace(last, numRounds);
  }
}

function loserBracketPlace(lastRound: number, numRounds: number): number {
  const o = roundHalfUp((2 * (lastRound - 2)) / 3) + 1;
  const r = numRounds - Math.ceil(numRounds / 3) - 1;
  const s = o - 2 >= r - 1 ? 1 : 2 ** Math.floor((r - o) / 2);
  return o % 2 === 0 ? 2 * s + 1 : 3 * s + 1;
}

/**
 * Winner and loser of a finished score. A live score decides nothing yet, and neither do equal
 * points (a drawn result over two encounters): the bracket moves nobody on from a draw, and
 * reading side 0 as both winner and loser would place one entry twice and the other not at all.
 */
function decidedSides(match: PlacedMatch): { winner: Side; loser: Side } | undefined {
  if (match.isLiveResult) return undefined;
  const winner = winnerSide(match);
  const loser = loserSide(match);
  if (winner === undefined || loser === undefined || winner === loser) return undefined;
  return { winner, loser };
}

/** Gives the ids of the side a place; `finalResult` says whether it is decided. */
function place(
  stats: StatsMap,
  side: Side,
  { result, finalResult }: { result: number; finalResult: boolean },
  placed: Set<string>,
): void {
  for (const id of sideIds(side)) {
    const s = stats.get(id);
    if (!s) continue;
    s.result = result;
    s.finalResult = finalResult;
    placed.add(id);
  }
}

/** Unplaced entries carry their previous-stage result, undecided. */
function carryPrelimResults(stats: StatsMap, placed: ReadonlySet<string>): void {
  for (const [key, s] of stats) {
    if (placed.has(key)) continue;
    s.result = s.prelimResult;
    s.finalResult = false;
  }
}

/** Direct play-offs: match k decides places 2k + 1 and 2k + 2, counted from the tree's first place. */
export function applyPlayoffPlaces(stats: StatsMap, matches: readonly PlacedMatch[], firstPlace = 1): void {
  const placed = new Set<string>();
  matches.forEach((match, k) => {
    const upper = firstPlace + 2 * k;
    if (match.entries.length < 2) {
      place(stats, match.entries[0], { result: upper, finalResult: true }, placed);
      return;
    }
    const sides = decidedSides(match);
    if (sides) {
      place(stats, sides.winner, { result: upper, finalResult: true }, placed);
      place(stats, sides.loser, { result: upper + 1, finalResult: true }, placed);
    } else {
      for (const side of match.entries) place(stats, side, { result: upper, finalResult: false }, placed);
    }
  });
  carryPrelimResults(stats, placed);
}

/** Poules of five matches: winners' match, barrage and losers' match decide the four places. */
export function applyPoulePlaces(stats: StatsMap, matches: readonly PlacedMatch[]): void {
  const placed = new Set<string>();
  if (matches.length === 5) {
    const winners = decidedSides(matches[2]!);
    const losers = decidedSides(matches[3]!);
    const barrage = decidedSides(matches[4]!);
    if (winners) place(stats, winners.winner, { result: 1, finalResult: true }, placed);
    if (barrage) {
      place(stats, barrage.winner, { result: 2, finalResult: true }, placed);
      place(stats, barrage.loser, { result: 3, finalResult: true }, placed);
    }
    if (losers) place(stats, losers.loser, { result: 4, finalResult: true }, placed);
  }
  carryPrelimResults(stats, placed);
}

/** What the places of a group read of its options. */
export interface PlaceOptions {
  eliminationThirdPlace: boolean;
  /** The place the bracket's winner takes; 1 when absent. */
  firstPlace?: number;
}

/**
 * The places of a knock-out or poule group; other modes keep the rank as their result. A knock-out
 * tree's places start at its first place, so shared places stay shared (with a first place of 9 the
 * quarter-final losers all take 13); a result carried from the previous stage, or 0 for an entry
 * still in the bracket, is no place of this tree and stays as it is.
 */
export function applyPlaces(stats: StatsMap, mode: string, numRounds: number, options: PlaceOptions, matches: readonly PlacedMatch[]): void {
  if (mode === 'poules') applyPoulePlaces(stats, matches);
  if (!isEliminationMode(mode)) return;
  const firstPlace = Number.isInteger(options.firstPlace) && options.firstPlace! > 1 ? options.firstPlace! : 1;
  if (mode === 'direct_playoffs') return applyPlayoffPlaces(stats, matches, firstPlace);
  if (mode === 'double_elimination') applyDoubleEliminationPlaces(stats, numRounds, matches);
  else applyEliminationPlaces(stats, numRounds, thirdPlacePlayable(options.eliminationThirdPlace, numRounds, matches));
  // Every decided place here is one of the bracket's; the undecided wait with 0.
  for (const s of stats.values()) if (s.finalResult) s.result += firstPlace - 1;
}

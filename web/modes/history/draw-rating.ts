import { matchEntryIds, sideEntryIds, type EntryId, type IdMatch, type IdRound } from '../core';
import type { MatchHistory } from './match-history';

const TEAM_REPEAT_PENALTY = 50;
const OPPONENT_REPEAT_PENALTY = 25;

/** Penalties the draws minimise; lower is better. */
export class DrawRating {
  /** Distinct entry ids found in both matches. */
  static getMatchSimilarityScore(a: IdMatch, b: IdMatch): number {
    const inB = new Set(matchEntryIds(b));
    return new Set(matchEntryIds(a).filter((id) => inB.has(id))).size;
  }

  static getMatchToRoundSimilarityScore(round: IdRound, match: IdMatch): number {
    return round.reduce((best, other) => Math.max(best, DrawRating.getMatchSimilarityScore(other, match)), 0);
  }

  static containsAllPlayersAsTeam(match: IdMatch, team: readonly EntryId[]): boolean {
    return match.some((side) => {
      const members = new Set(sideEntryIds(side));
      return team.every((id) => members.has(id));
    });
  }

  static didPlayLastRound(lastRound: IdRound | undefined, team: readonly EntryId[]): boolean {
    return (lastRound ?? []).some((match) => match.length === 2 && DrawRating.containsAllPlayersAsTeam(match, team));
  }

  static getTeamRating(lastRound: IdRound | undefined, team: readonly EntryId[]): number {
    return DrawRating.didPlayLastRound(lastRound, team) ? TEAM_REPEAT_PENALTY : 0;
  }

  static getAgainstRating(history: MatchHistory, match: IdMatch): number {
    if (match.length < 2) return 0;
    let meetings = 0;
    for (const x of sideEntryIds(match[0])) {
      for (const y of sideEntryIds(match[1])) meetings += history.againstMatrix.get(x, y);
    }
    return OPPONENT_REPEAT_PENALTY * meetings;
  }

  static getMatchRating(history: MatchHistory, lastRound: IdRound | undefined, match: IdMatch): number {
    let rating = DrawRating.getAgainstRating(history, match);
    if (history.playersPerTeam !== 1) {
      rating += DrawRating.getTeamRating(lastRound, sideEntryIds(match[0]));
      rating += DrawRating.getTeamRating(lastRound, sideEntryIds(match[1]));
    }
    return rating;
  }

  /** Member pairs of the teams that were partners before. */
  static countRepeatedPartnerPairs(history: MatchHistory, teams: readonly (readonly EntryId[])[]): number {
    let pairs = 0;
    for (const team of teams) {
      for (let i = 0; i < team.length; i++) {
        for (let j = i + 1; j < team.length; j++) {
          if (history.withMatrix.get(team[i] as EntryId, team[j] as EntryId) > 0) pairs++;
        }
      }
    }
    return pairs;
  }

  /** Teams 1 and 2 form a match, 3 and 4 the next, and so on. */
  static getRoundRating(history: MatchHistory, teams: readonly EntryId[][], lastRound: IdRound | undefined): number {
    let rating = 0;
    for (let i = 0; i + 1 < teams.length; i += 2) {
      rating += DrawRating.getMatchRating(history, lastRound, [teams[i] as EntryId[], teams[i + 1] as EntryId[]]);
    }
    return rating;
  }

  /** How unevenly the players' positions in the order are split between the two halves of a match. */
  static getFairnessForMatch(players: readonly EntryId[], order: readonly EntryId[]): number {
    const half = Math.floor(players.length / 2);
    let difference = 0;
    players.forEach((player, i) => {
      difference += (i < half ? 1 : -1) * order.indexOf(player);
    });
    return Math.abs(difference);
  }

  static getFairnessForRound(k: number, players: readonly EntryId[], order: readonly EntryId[]): number {
    let fairness = 0;
    for (let i = 0; i < players.length; i += k) {
      fairness += DrawRating.getFairnessForMatch(players.slice(i, i + k), order);
    }
    return fairness;
  }
}

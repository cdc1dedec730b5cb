import { isPresent, platformRandom, type EntryId, type IdRound, type IdRounds, type RandomSource, type Winners } from '../core';
import { MonsterDypDraw } from '../monster-dyp';
import { RoundRobinDraw } from '../round-robin';

/** Players of monster DYP entries are drawn into teams of two while at least four are alive. */
const TEAM_SIZE = 2;
const MIN_PLAYERS_FOR_TEAMS = 4;

export class LastOneStandingDraw {
  /** Dead players take no part, but their earlier matches stay in the history of the living. */
  static calculateMonsterDypRound(players: EntryId[], idRounds: IdRounds, random: RandomSource = platformRandom): IdRound {
    if (players.length >= MIN_PLAYERS_FOR_TEAMS) {
      return MonsterDypDraw.calculateRound(players, idRounds, TEAM_SIZE, false, random);
    }
    if (players.length < 2) return [];
    return LastOneStandingDraw.createOneOnOneRound(players, idRounds);
  }

  /** The last two or three play one against one along the round-robin schedule; the third has the bye. */
  static createOneOnOneRound(players: EntryId[], idRounds: IdRounds): IdRound {
    return RoundRobinDraw.calculateRound(players, idRounds.length);
  }

  /**
   * Late entries start with no more lives than the living have on average. With nobody alive there is no
   * average to hold them to, so they start with the full lives.
   */
  static calculateLivesOffset(lives: readonly (number | undefined)[], maxLostMatches: number): number {
    const living = lives.filter((value): value is number => isPresent(value) && value > 0);
    if (living.length === 0) return 0;
    const average = Math.round(living.reduce((sum, value) => sum + value, 0) / living.length);
    return maxLostMatches <= average ? 0 : average - maxLostMatches;
  }

  /** No round yet, or every two-sided match of the last round has a winner (a draw counts). */
  static lastRoundComplete(_entries: EntryId[], idRounds: IdRounds, winners: Winners): boolean {
    const last = idRounds.length - 1;
    if (last < 0) return true;
    return (idRounds[last] ?? []).every((match, m) => match.length < 2 || isPresent(winners[last]?.[m]));
  }
}

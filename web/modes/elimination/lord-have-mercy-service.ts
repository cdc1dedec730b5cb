import { isPresent, type IdMatch, type IdRounds, type Seed, type Side, type TeamSide, type Winners } from '../core';
import { SingleEliminationBracket } from './single-elimination-bracket';

/** Knock-out of two-player teams in which the two winning teams of a pair of matches are mixed anew. */
export class LordHaveMercyService {
  /**
   * Splits the team: its first player joins the upper side's team, its second the lower side's. The team
   * from the upper feeding match fills the first member slot of both new teams, the lower one the second.
   */
  static updateMatch(target: IdMatch, side: Side, upper: boolean): void {
    if (!isPresent(side)) return;
    if (!Array.isArray(side)) throw new Error('LordHaveMercyService.updateMatch: winner must be an array');
    for (let i = 0; i < 2; i++) if (!Array.isArray(target[i])) target[i] = [null, null];
    const slot = upper ? 0 : 1;
    (target[0] as TeamSide)[slot] = side[0] ?? null;
    (target[1] as TeamSide)[slot] = side[1] ?? null;
  }

  static updateBracket(seed: Seed, winners?: Winners): IdRounds {
    return SingleEliminationBracket.updateBracket(seed, winners, LordHaveMercyService.updateMatch);
  }
}

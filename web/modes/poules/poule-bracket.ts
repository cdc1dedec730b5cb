import type { IdMatch, IdRounds, Seed, Winners } from '../core';
import { SingleEliminationBracket } from '../elimination';

const { getWinner, getLoser } = SingleEliminationBracket;

/** Five matches decide places 1 to 4: two openers, winners' and losers' match, and the barrage. */
export class PouleBracket {
  static getSeedFromRounds(rounds: IdRounds): Seed {
    return rounds[0] ?? [];
  }

  static updateBracket(seed: Seed, winners: Winners = []): IdRounds {
    if (seed.length !== 2) throw new Error('Invalid poule seed: expected 2 matches, got ' + seed.length);
    const [first, second] = seed.map((match) => [...match]) as [IdMatch, IdMatch];
    const [firstResult, secondResult] = winners[0] ?? [];
    const winnersMatch: IdMatch = [getWinner(first, firstResult) ?? null, getWinner(second, secondResult) ?? null];
    const firstLoser = getLoser(first, firstResult) ?? null;
    const secondLoser = getLoser(second, secondResult) ?? null;
    // In a poule of three one opener is a bye, so only the other one has a loser.
    let losersMatch: IdMatch = [firstLoser, secondLoser];
    if (first.length < 2) losersMatch = [secondLoser];
    else if (second.length < 2) losersMatch = [firstLoser];
    const [winnersResult, losersResult] = winners[1] ?? [];
    const barrage: IdMatch = [getLoser(winnersMatch, winnersResult) ?? null, getWinner(losersMatch, losersResult) ?? null];
    return [[first, second], [winnersMatch, losersMatch], [barrage]];
  }
}

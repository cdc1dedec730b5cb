import { defaultStageOptions } from '../stage-options';
import type { IdMatch, IdRounds, Seed, Winner, Winners } from '../shapes';
import { isPresent } from '../sides';
import type { RandomSource } from '../random';
import type { TournamentModeBase } from '../tournament-mode-base';

export interface PlayedBracket {
  rounds: IdRounds;
  winners: Winners;
}

function isPlayable(match: IdMatch): boolean {
  return match.length === 2 && match.every((side) => isPresent(side) && (!Array.isArray(side) || side.every(isPresent)));
}

/**
 * Test support: plays a fixed-length bracket to its end the way the group manager does, deciding every
 * playable match at random and rebuilding the bracket through the mode after each result.
 */
export async function playOut(mode: TournamentModeBase, seed: Seed, random: RandomSource): Promise<PlayedBracket> {
  const options = defaultStageOptions();
  let rounds = mode.initializeFromSeed(seed, options);
  const winners: Winners = rounds.map((round) => round.map(() => undefined));
  for (;;) {
    const open = rounds.flatMap((round, r) =>
      round.flatMap((match, m) => (isPlayable(match) && !isPresent(winners[r]?.[m]) ? [[r, m] as const] : [])),
    );
    if (open.length === 0) return { rounds, winners };
    const [r, m] = open[Math.floor(random() * open.length)] as readonly [number, number];
    (winners[r] as (Winner | undefined)[])[m] = random() < 0.5 ? 0 : 1;
    rounds = await mode.newRound([], rounds, winners, options, 'single', {});
  }
}

import {
  RoundNameKey,
  TournamentModeBase,
  type EntryId,
  type IdRounds,
  type RoundName,
  type Seed,
  type StageOptions,
  type Winners,
} from '../core';
import { DoubleEliminationBracket } from './double-elimination-bracket';

/** Out after the second lost match; the group stores both brackets as one list of rounds in playing order. */
export class DoubleEliminationMode extends TournamentModeBase {
  constructor() {
    super('double_elimination');
  }

  override generateRoundName(roundIndex: number, numRounds: number): RoundName {
    const k = roundIndex + 1;
    if (k === numRounds) return { name: RoundNameKey.FINALS, nameParams: { denominator: 1 } };
    if (k === numRounds - 1) return { name: RoundNameKey.THIRD_PLACE };
    if (k === 1) return { name: RoundNameKey.BASE_ROUND };
    if (k % 3 === 0) return { name: RoundNameKey.WINNER_BRACKET, nameParams: { index: k / 3 } };
    return { name: RoundNameKey.LOSER_BRACKET, nameParams: { index: Math.round((2 * (k - 2)) / 3) + 1 } };
  }

  override initializeFromSeed(seed: Seed, _options?: StageOptions): IdRounds {
    return DoubleEliminationBracket.bracketToRounds(...DoubleEliminationBracket.updateBracket(seed));
  }

  override async newRound(_entryIds: EntryId[], rounds: IdRounds, winners: Winners): Promise<IdRounds> {
    if (rounds.length === 0) return [];
    const [winnerBracket] = DoubleEliminationBracket.roundsToBrackets(rounds);
    const [winnerWinners, loserWinners] = DoubleEliminationBracket.winnersToBrackets(winners);
    const seed = winnerBracket[0] as Seed;
    return DoubleEliminationBracket.bracketToRounds(
      ...DoubleEliminationBracket.updateBracket(seed, loserWinners, winnerWinners),
    );
  }
}

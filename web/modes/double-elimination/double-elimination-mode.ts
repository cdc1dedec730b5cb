import { RoundNameKey, type IdRounds, type RoundName, type Seed, type Winners } from '../core';
import { FixedBracketMode } from '../elimination';
import { DoubleEliminationBracket } from './double-elimination-bracket';

/** Out after the second lost match; the group stores both brackets as one list of rounds in playing order. */
export class DoubleEliminationMode extends FixedBracketMode {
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

  /** The seed is the first winner column, which is also the group's first round. */
  protected override buildBracket(seed: Seed, winners?: Winners): IdRounds {
    const [winnerWinners, loserWinners] = winners
      ? DoubleEliminationBracket.winnersToBrackets(winners)
      : [undefined, undefined];
    return DoubleEliminationBracket.bracketToRounds(
      ...DoubleEliminationBracket.updateBracket(seed, loserWinners, winnerWinners),
    );
  }
}

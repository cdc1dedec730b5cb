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
import { DirectPlayoffsSeeding } from './direct-playoffs-seeding';
import { FixedBracketMode } from './fixed-bracket-mode';
import { LordHaveMercyService } from './lord-have-mercy-service';
import { SingleEliminationBracket } from './single-elimination-bracket';

/** Knock-out with a match for third place; rounds are the bracket's columns. */
export class EliminationMode extends FixedBracketMode {
  constructor() {
    super('elimination');
  }

  override generateRoundName(roundIndex: number, numRounds: number): RoundName {
    if (roundIndex === numRounds - 2) return { name: RoundNameKey.THIRD_PLACE };
    const denominator = SingleEliminationBracket.getMatchCount(roundIndex, numRounds);
    return { name: RoundNameKey.FINALS, nameParams: { denominator } };
  }

  protected override buildBracket(seed: Seed, winners?: Winners): IdRounds {
    return SingleEliminationBracket.updateBracket(seed, winners);
  }
}

/** Knock-out of transient two-player teams, mixed after every pair of matches; rounds are not named. */
export class LordHaveMercyMode extends FixedBracketMode {
  constructor() {
    super('lord_have_mercy');
  }

  protected override buildBracket(seed: Seed, winners?: Winners): IdRounds {
    return LordHaveMercyService.updateBracket(seed, winners);
  }
}

/** Every seed match is a round of its own, played for two neighbouring places. */
export class DirectPlayoffsMode extends TournamentModeBase {
  constructor() {
    super('direct_playoffs');
  }

  override generateRoundName(roundIndex: number, _numRounds?: number): RoundName {
    const nameParams = { winner: 2 * roundIndex + 1, loser: 2 * roundIndex + 2 };
    return { name: RoundNameKey.DIRECT_PLAYOFFS_PLACE, nameParams };
  }

  override initializeFromSeed(seed: Seed, _options?: StageOptions): IdRounds {
    return seed.map((match) => [[...match]]);
  }

  /** A result changes nothing in the other rounds; only a missing round is added. */
  override async newRound(entryIds: EntryId[], rounds: IdRounds): Promise<IdRounds> {
    const pairs = DirectPlayoffsSeeding.createMatchesFromTable(entryIds);
    return rounds.length >= pairs.length ? rounds : pairs.map((match) => [match]);
  }
}

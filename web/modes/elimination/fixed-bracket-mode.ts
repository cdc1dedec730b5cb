import { TournamentModeBase, type EntryId, type IdRounds, type Seed, type StageOptions, type Winners } from '../core';

/**
 * A mode whose whole bracket exists from the start: it is rebuilt from the seed (the first round) and
 * every result on each call, so a corrected or reset result clears all that depended on it.
 */
export abstract class FixedBracketMode extends TournamentModeBase {
  protected abstract buildBracket(seed: Seed, winners?: Winners): IdRounds;

  override initializeFromSeed(seed: Seed, _options?: StageOptions): IdRounds {
    return this.buildBracket(seed);
  }

  override async newRound(_entryIds: EntryId[], rounds: IdRounds, winners: Winners): Promise<IdRounds> {
    const seed = rounds[0];
    return seed ? this.buildBracket(seed, winners) : [];
  }
}

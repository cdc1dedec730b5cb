import { TournamentModeBase, type DisciplineEntryType, type EntryId, type IdRounds } from '../core';
import { WhistService } from './whist-service';

/**
 * Plays a complete whist schedule: every player partners every other player
 * once and meets every other player twice as an opponent. Teams exist only
 * inside their match.
 */
export class WhistMode extends TournamentModeBase {
  constructor() {
    super('whist');
  }

  override isCheckInValid(_entryType: DisciplineEntryType, entryIds: EntryId[]): boolean {
    return WhistService.whistPossible(entryIds.length);
  }

  /** The whole schedule on every call; asking again appends a second complete schedule. */
  override async newRound(entryIds: EntryId[]): Promise<IdRounds> {
    return WhistService.calculateWhist(entryIds);
  }

  override initializeFromSeed(): IdRounds {
    throw new Error('Initialize from seed not supported for whist');
  }
}

import {
  RoundNameKey,
  SNAKE_DRAW_BUCKET,
  SNAKE_DRAW_BUCKET_FIRST,
  SNAKE_DRAW_BUCKET_SECOND,
  TournamentModeBase,
  type BucketInformation,
  type DisciplineEntryType,
  type EntryId,
  type IdRounds,
  type RoundName,
  type Seed,
  type StageOptions,
  type Winners,
} from '../core';
import { FixedBracketMode } from '../elimination';
import { PouleBracket } from './poule-bracket';
import { isValidPoulesEntryCount } from './poules-service';
import { SnakeDrawService, type PotWeight } from './snake-draw-service';

/** Every group is a poule of 3 or 4 playing the fixed five-match bracket. */
export class PoulesMode extends FixedBracketMode {
  constructor() {
    super('poules');
  }

  override generateRoundName(roundIndex: number, numRounds: number): RoundName {
    if (roundIndex === numRounds - 1) return { name: RoundNameKey.BARRAGE };
    return { name: RoundNameKey.POULE_ROUND, nameParams: { index: roundIndex + 1 } };
  }

  override isCheckInValid(_entryType: DisciplineEntryType, entryIds: EntryId[]): boolean {
    return isValidPoulesEntryCount(entryIds.length);
  }

  protected override buildBracket(seed: Seed, winners?: Winners): IdRounds {
    return PouleBracket.updateBracket(seed, winners);
  }
}

/** Two pots, by the organiser's buckets or by alternation, the second turned by one place per round. */
export class SnakeDrawMode extends TournamentModeBase {
  constructor() {
    super('snake_draw');
  }

  static resolveWeights(entryIds: readonly EntryId[], bucketInformation?: BucketInformation): PotWeight[] {
    if (!bucketInformation || Object.keys(bucketInformation).length === 0) return entryIds.map(() => 1);
    return entryIds.map((id) => {
      const assignment = bucketInformation[id]?.bucketAssignments.find((a) => a.categoryId === SNAKE_DRAW_BUCKET);
      if (assignment?.bucketId === SNAKE_DRAW_BUCKET_FIRST) return 0;
      if (assignment?.bucketId === SNAKE_DRAW_BUCKET_SECOND) return 2;
      return 1;
    });
  }

  override async newRound(
    entryIds: EntryId[],
    rounds: IdRounds,
    _winners: Winners,
    _options: StageOptions,
    _entryType: DisciplineEntryType,
    bucketInformation: BucketInformation,
  ): Promise<IdRounds> {
    const weights = SnakeDrawMode.resolveWeights(entryIds, bucketInformation);
    return [SnakeDrawService.calculateRound(entryIds, weights, rounds.length)];
  }

  override initializeFromSeed(): IdRounds {
    throw new Error('Initialize from seed not supported for snake draw');
  }
}

import { TournamentModeBase, type EntryId, type IdRounds } from '../core';
import { RoundRobinDraw } from './round-robin-draw';

const NO_SEED = 'Initialize from seed not supported for round robin';

function byCodeUnits(a: string, b: string): number {
  return a < b ? -1 : a > b ? 1 : 0;
}

/** Draws a whole cycle at once; the ids are sorted so the schedule does not follow the draw order. */
export class RoundRobinMode extends TournamentModeBase {
  constructor() {
    super('round_robin');
  }

  override async newRound(entryIds: EntryId[], rounds: IdRounds): Promise<IdRounds> {
    return RoundRobinDraw.calculateFull([...entryIds].sort(byCodeUnits), rounds.length);
  }

  override initializeFromSeed(): IdRounds {
    throw new Error(NO_SEED);
  }
}

/** One round of the same schedule per call, in draw order. */
export class RoundsMode extends TournamentModeBase {
  constructor() {
    super('rounds');
  }

  override async newRound(entryIds: EntryId[], rounds: IdRounds): Promise<IdRounds> {
    return [RoundRobinDraw.calculateRound(entryIds, rounds.length)];
  }

  override initializeFromSeed(): IdRounds {
    throw new Error(NO_SEED);
  }
}

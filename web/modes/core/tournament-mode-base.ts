import type { BucketAssignment, BucketInformation } from './buckets';
import type { DisciplineEntryType, EntryId } from './entry-types';
import type { RoundName } from './round-names';
import type { IdRounds, PreDrawResult, Seed, Winners } from './shapes';
import type { StageOptions } from './stage-options';
import type { TournamentMode } from './tournament-mode';
import { TOURNAMENT_MODE_CONFIGS, type TournamentModeConfig } from './tournament-mode-config';

/** What the modes read of a standings row. */
export interface ModeStandingsRow {
  entryId: EntryId;
  paused?: boolean;
  /** Lives left in last-one-standing groups. */
  lives?: number;
}

/** The meta record given to late entries. */
export interface LateCheckInMeta {
  bucketAssignments?: BucketAssignment[];
  maxLostMatchesOffset?: number;
}

/**
 * A mode's drawing strategy. Strategies hold no state besides their name; callers make one per operation
 * and hand everything in as plain ids.
 */
export abstract class TournamentModeBase {
  protected constructor(readonly _id: TournamentMode) {}

  getConfig(): TournamentModeConfig {
    return TOURNAMENT_MODE_CONFIGS[this._id];
  }

  /** Rounds the group has once the new ones are added: numRounds. */
  generateRoundName(_roundIndex: number, _numRounds: number): RoundName | undefined {
    return undefined;
  }

  /** For a fixed-length mode the whole bracket, else the new round(s). */
  abstract newRound(
    entryIds: EntryId[],
    rounds: IdRounds,
    winners: Winners,
    options: StageOptions,
    entryType: DisciplineEntryType,
    bucketInformation: BucketInformation,
  ): Promise<IdRounds>;

  abstract initializeFromSeed(seed: Seed, options: StageOptions): IdRounds;

  isCheckInValid(entryType: DisciplineEntryType, entryIds: EntryId[]): boolean {
    return entryIds.length >= (entryType === 'monster_dyp' ? 4 : 3);
  }

  filterStandings<Row extends ModeStandingsRow>(rows: Row[]): Row[] {
    return this.getConfig().supportsDynamicEntryCount ? rows.filter((row) => !row.paused) : rows;
  }

  lateCheckInEnabled(_entryIds: EntryId[], _rounds: IdRounds, _options: StageOptions): boolean {
    return false;
  }

  createLateCheckInMeta(_rows: ModeStandingsRow[], _options: StageOptions): LateCheckInMeta {
    return {};
  }

  lateCheckIn(
    _entryIds: EntryId[],
    _rounds: IdRounds,
    _newEntryIds: EntryId[],
    _options: StageOptions,
    _winners: Winners,
  ): IdRounds {
    return [];
  }

  preDrawMatches(
    _entryIds: EntryId[],
    _rounds: IdRounds,
    _winners: Winners,
    _entryType: DisciplineEntryType,
    _options: StageOptions,
  ): Promise<PreDrawResult | undefined> {
    return Promise.resolve(undefined);
  }

  partialRoundIndex(_entryIds: EntryId[], _rounds: IdRounds): number | undefined {
    return undefined;
  }
}

/** A strategy class as the registry holds it. */
export type TournamentModeClass = new () => TournamentModeBase;

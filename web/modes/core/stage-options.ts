import type { BucketCategory } from './buckets';

export type PairingStyle = 'monrad' | 'dutch';

/** One encounter of a match. */
export interface MatchConfiguration {
  name: string;
  draw: boolean;
  numPoints: number;
  numSets: number;
  twoAhead: boolean;
  quickEntry: boolean;
}

/** The options of a stage, overlaid per group by the group's own options. */
export interface StageOptions {
  pointsForWin: number;
  pointsForDraw: number;
  courtsPerMatch: number;
  maxLostMatches: number;
  byeRating: boolean;
  useCloseMatchRating: boolean;
  closeMatchDifference: number;
  closeMatchPointsWin: number;
  closeMatchPointsLoose: number;
  numPlayersPerTeam: number;
  hasMatchConfiguration: boolean;
  matchConfigurations: MatchConfiguration[];
  eliminationThirdPlace: boolean;
  preventByes: boolean;
  preDrawMatches: boolean;
  pairingStyle: PairingStyle | string;
  randomizeEntries: boolean;
  numRoundsPlanned?: number;
  minPlannedRounds?: number;
  maxPlannedRounds?: number;
  bucketCategories?: BucketCategory[];
  /**
   * The place a knock-out group's winner takes, 1 when absent: the trees of one stage share out the
   * places (a second tree of 8 after one of 8 places its teams from 9 on).
   */
  firstPlace?: number;
}

type ScalarOptions = Omit<
  StageOptions,
  'matchConfigurations' | 'numRoundsPlanned' | 'minPlannedRounds' | 'maxPlannedRounds' | 'bucketCategories' | 'firstPlace'
>;

/** Flat options as the edition configuration gives them: encounter settings sit at the top level. */
export type FlatStageOptions = {
  [K in keyof ScalarOptions]?: ScalarOptions[K] | null;
} & {
  [K in keyof MatchConfiguration]?: MatchConfiguration[K] | null;
} & {
  numRoundsPlanned?: number;
  bucketCategories?: BucketCategory[];
};

export const DEFAULT_MATCH_CONFIGURATION: Readonly<MatchConfiguration> = {
  name: 'Default',
  draw: false,
  numPoints: 7,
  numSets: 1,
  twoAhead: false,
  quickEntry: false,
};

const DEFAULT_SCALAR_OPTIONS: Readonly<ScalarOptions> = {
  pointsForWin: 2,
  pointsForDraw: 1,
  courtsPerMatch: 1,
  maxLostMatches: 3,
  byeRating: false,
  useCloseMatchRating: false,
  closeMatchDifference: 1,
  closeMatchPointsWin: 2,
  closeMatchPointsLoose: 1,
  numPlayersPerTeam: 1,
  hasMatchConfiguration: false,
  eliminationThirdPlace: true,
  preventByes: false,
  preDrawMatches: false,
  pairingStyle: 'monrad',
  randomizeEntries: true,
};

/** Read when the options carry no bounds for the planned rounds. */
export const DEFAULT_MIN_PLANNED_ROUNDS = 1;
export const DEFAULT_MAX_PLANNED_ROUNDS = 20;

function pick<T extends object>(defaults: Readonly<T>, partial: Partial<Record<keyof T, unknown>>): T {
  const result: T = { ...defaults };
  for (const key of Object.keys(defaults) as (keyof T)[]) {
    const value = partial[key];
    if (value !== undefined && value !== null) result[key] = value as T[keyof T];
  }
  return result;
}

/** Completes flat options with the defaults; null counts as not given. */
export function defaultStageOptions(partial: FlatStageOptions = {}): StageOptions {
  const options: StageOptions = {
    ...pick(DEFAULT_SCALAR_OPTIONS, partial),
    matchConfigurations: [pick(DEFAULT_MATCH_CONFIGURATION, partial)],
  };
  if ('numRoundsPlanned' in partial) options.numRoundsPlanned = partial.numRoundsPlanned;
  if ('bucketCategories' in partial) options.bucketCategories = partial.bucketCategories;
  return options;
}

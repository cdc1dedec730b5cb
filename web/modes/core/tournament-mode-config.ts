import { SNAKE_DRAW_BUCKET, SNAKE_DRAW_BUCKET_FIRST, SNAKE_DRAW_BUCKET_SECOND, type BucketCategory } from './buckets';
import type { DisciplineEntryType } from './entry-types';
import type { StageKind, TournamentMode } from './tournament-mode';

/** What a mode can do. A flag a mode does not set counts as false. */
export interface TournamentModeConfig {
  supportedEntryTypes: readonly DisciplineEntryType[];
  drawAllowed?: boolean;
  removeLastRoundAllowed?: boolean;
  fixedRoundLength?: boolean;
  elimination?: boolean;
  extraThirdPlaceMatch?: boolean;
  groupsSupported?: boolean;
  seedOnGroupStart?: boolean;
  autoManagedRounds?: boolean;
  transientTeams?: boolean;
  supportsByeRating?: boolean;
  supportsRandomizeEntries?: boolean;
  requiresSeedingOrder?: boolean;
  reverseRoundOrder?: boolean;
  supportsLateCheckIn?: boolean;
  supportsPreDraw?: boolean;
  userDefinedPreDraw?: boolean;
  supportsDynamicEntryCount?: boolean;
  supportsPairingStyle?: boolean;
  pouleBracket?: boolean;
  bucketCategories?: readonly BucketCategory[];
}

const STANDARD_TYPES: readonly DisciplineEntryType[] = ['single', 'team_name', 'byp', 'dyp'];

const BRACKET_FLAGS = {
  fixedRoundLength: true,
  elimination: true,
  seedOnGroupStart: true,
  autoManagedRounds: true,
} as const;

export const TOURNAMENT_MODE_CONFIGS: Readonly<Record<TournamentMode, TournamentModeConfig>> = {
  direct_playoffs: { supportedEntryTypes: STANDARD_TYPES, ...BRACKET_FLAGS },
  double_elimination: { supportedEntryTypes: STANDARD_TYPES, ...BRACKET_FLAGS },
  elimination: { supportedEntryTypes: STANDARD_TYPES, ...BRACKET_FLAGS, extraThirdPlaceMatch: true },
  lord_have_mercy: {
    supportedEntryTypes: STANDARD_TYPES,
    ...BRACKET_FLAGS,
    extraThirdPlaceMatch: true,
    transientTeams: true,
  },
  round_robin: { supportedEntryTypes: STANDARD_TYPES, drawAllowed: true, groupsSupported: true },
  rounds: {
    supportedEntryTypes: STANDARD_TYPES,
    drawAllowed: true,
    removeLastRoundAllowed: true,
    groupsSupported: true,
    supportsByeRating: true,
    supportsRandomizeEntries: true,
    requiresSeedingOrder: true,
    reverseRoundOrder: true,
  },
  last_one_standing: {
    supportedEntryTypes: [...STANDARD_TYPES, 'monster_dyp'],
    removeLastRoundAllowed: true,
    supportsLateCheckIn: true,
    reverseRoundOrder: true,
    supportsPreDraw: true,
    supportsRandomizeEntries: true,
    autoManagedRounds: true,
  },
  monster_dyp: {
    supportedEntryTypes: ['monster_dyp'],
    drawAllowed: true,
    removeLastRoundAllowed: true,
    supportsLateCheckIn: true,
    supportsDynamicEntryCount: true,
    reverseRoundOrder: true,
    supportsRandomizeEntries: true,
    supportsPreDraw: true,
    userDefinedPreDraw: true,
  },
  poules: {
    supportedEntryTypes: STANDARD_TYPES,
    fixedRoundLength: true,
    groupsSupported: true,
    requiresSeedingOrder: true,
    seedOnGroupStart: true,
    autoManagedRounds: true,
    pouleBracket: true,
  },
  snake_draw: {
    supportedEntryTypes: STANDARD_TYPES,
    drawAllowed: true,
    supportsByeRating: true,
    supportsRandomizeEntries: true,
    bucketCategories: [
      {
        categoryId: SNAKE_DRAW_BUCKET,
        buckets: [{ bucketId: SNAKE_DRAW_BUCKET_FIRST }, { bucketId: SNAKE_DRAW_BUCKET_SECOND }],
      },
    ],
  },
  swiss: {
    supportedEntryTypes: STANDARD_TYPES,
    drawAllowed: true,
    removeLastRoundAllowed: true,
    supportsPreDraw: true,
    userDefinedPreDraw: true,
    supportsByeRating: true,
    supportsLateCheckIn: true,
    supportsRandomizeEntries: true,
    supportsPairingStyle: true,
    reverseRoundOrder: true,
  },
  whist: { supportedEntryTypes: ['monster_dyp'], drawAllowed: true, supportsRandomizeEntries: true },
};

export function stageKindOf(config: TournamentModeConfig): StageKind {
  if (config.elimination) return 'elimination';
  if (config.pouleBracket) return 'poules';
  return 'qualifying';
}

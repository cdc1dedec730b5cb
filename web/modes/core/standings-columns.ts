import { playedConfigurations } from './played-configurations';
import type { StageOptions } from './stage-options';
import type { TournamentMode } from './tournament-mode';

export type ColumnRenderer = 'place' | 'lms-lives' | 'int' | 'float' | 'corrected' | 'name';

export const STANDINGS_COLUMN_IDS = [
  'rank',
  'result',
  'prelimResult',
  'lives',
  'lastRound',
  'correctedPointsPerMatch',
  'pointsPerMatch',
  'points',
  'bh1',
  'bh2',
  'averageBh1',
  'averageBh2',
  'sb',
  'goalsDiff',
  'goalsIn',
  'goals',
  'setsDiff',
  'setsWon',
  'setsLost',
  'matches',
  'matchesDiff',
  'matchesDraw',
  'matchesLost',
  'matchesWon',
  'encounterDiff',
  'encounterDraw',
  'encounterWon',
  'encounterLost',
  'name',
] as const;

export type StandingsColumnId = (typeof STANDINGS_COLUMN_IDS)[number];

export interface ColumnDefinition {
  renderer: ColumnRenderer;
  /** The column sorts ascending. */
  reversed: boolean;
}

/** A column as a stage configures it: list order is display order and sort priority. */
export interface ConfiguredColumn {
  _id: string;
  visible: boolean;
  sort: boolean;
}

export interface StandingsConfig {
  columns: ConfiguredColumn[];
  direction: 'ltr' | 'rtl';
  hidePaused: boolean;
  hideRemoved: boolean;
}

export interface StandingsColumn extends ColumnDefinition, ConfiguredColumn {
  main?: boolean;
}

/** The options the column conditions read. */
export type ColumnOptions = Pick<StageOptions, 'matchConfigurations' | 'hasMatchConfiguration'>;

function rendererOf(id: StandingsColumnId): ColumnRenderer {
  switch (id) {
    case 'rank':
    case 'result':
    case 'prelimResult':
      return 'place';
    case 'lives':
      return 'lms-lives';
    case 'correctedPointsPerMatch':
      return 'corrected';
    case 'pointsPerMatch':
    case 'averageBh1':
    case 'averageBh2':
      return 'float';
    case 'name':
      return 'name';
    default:
      return 'int';
  }
}

const REVERSED: ReadonlySet<StandingsColumnId> = new Set(['rank', 'result', 'prelimResult', 'name']);

const CATALOGUE: ReadonlyMap<StandingsColumnId, ColumnDefinition> = new Map(
  STANDINGS_COLUMN_IDS.map((id) => [id, { renderer: rendererOf(id), reversed: REVERSED.has(id) }]),
);

const GOAL_COLUMNS: ReadonlySet<string> = new Set(['goalsDiff', 'goalsIn', 'goals']);
const SET_COLUMNS: ReadonlySet<string> = new Set(['setsDiff', 'setsWon', 'setsLost']);
const ENCOUNTER_COLUMNS: ReadonlySet<string> = new Set(['encounterDiff', 'encounterWon', 'encounterLost']);

/** Whether the mode and options offer a column; goals vanish with quick entry, sets need best-of (of a played encounter). */
export function isColumnOffered(id: StandingsColumnId, mode: TournamentMode | string, options: ColumnOptions): boolean {
  const configurations = playedConfigurations(options);
  if (id === 'lives') return mode === 'last_one_standing';
  if (id === 'correctedPointsPerMatch') return mode === 'monster_dyp';
  if (GOAL_COLUMNS.has(id)) return !configurations.every((c) => c.quickEntry);
  if (SET_COLUMNS.has(id)) return configurations.some((c) => c.numSets > 1);
  if (ENCOUNTER_COLUMNS.has(id)) return !!options.hasMatchConfiguration;
  return true;
}

export function getAllColumnsMap(): Map<StandingsColumnId, ColumnDefinition> {
  return new Map([...CATALOGUE].map(([id, definition]) => [id, { ...definition }]));
}

export function getAvailableColumnsMap(mode: TournamentMode | string, options: ColumnOptions): Map<StandingsColumnId, ColumnDefinition> {
  return new Map([...getAllColumnsMap()].filter(([id]) => isColumnOffered(id, mode, options)));
}

export function getAvailableColumns(mode: TournamentMode | string, options: ColumnOptions): StandingsColumn[] {
  return [...getAvailableColumnsMap(mode, options)]
    .filter(([id]) => id !== 'name')
    .map(([id, definition]) => ({ _id: id, ...definition, sort: false, visible: true }));
}

/** The configured columns the mode offers, in configured order; the first is the main column. */
export function getSelectedColumns(
  mode: TournamentMode | string,
  options: ColumnOptions,
  configured: readonly ConfiguredColumn[],
): StandingsColumn[] {
  const available = getAvailableColumnsMap(mode, options);
  const selected: StandingsColumn[] = [];
  for (const column of configured) {
    const definition = available.get(column._id as StandingsColumnId);
    if (definition) selected.push({ ...definition, ...column });
  }
  if (selected[0]) selected[0].main = true;
  return selected;
}

/** Every offered column in catalogue order; unconfigured ones hidden and not sorting. */
export function listAllColumns(
  mode: TournamentMode | string,
  options: ColumnOptions,
  configured: readonly ConfiguredColumn[],
): StandingsColumn[] {
  const byId = new Map(configured.map((column) => [column._id, column]));
  return [...getAvailableColumnsMap(mode, options)].map(([id, definition]) => ({
    _id: id,
    ...definition,
    visible: false,
    sort: false,
    ...byId.get(id),
  }));
}

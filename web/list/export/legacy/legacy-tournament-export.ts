// The previous product generation's JSON export, as far as the conversion reads it.

export type LegacyNameType = 'single' | 'team' | 'dyp' | 'byp' | 'monster_dyp';

export interface LegacyOptions {
  pointsWin?: number;
  pointsDraw?: number;
  tablesPerPlay?: number;
  maxLostGames?: number;
  byeRating?: unknown;
  useCloseGameRating?: boolean;
  closeGameDifference?: number;
  closeGamePointsWin?: number;
  closeGamePointsLoose?: number;
  numPlayersPerTeam?: number;
  hasDisciplines?: boolean;
  eliminationThirdPlace?: boolean;
  preventByes?: boolean;
  numRoundsPlanned?: number;
  disciplines: LegacyMatchDiscipline[];
  tableConfig?: LegacyColumn[];
  tables?: LegacyTable[];
}

export interface LegacyMatchDiscipline {
  name?: string;
  numPoints?: number;
  draw?: boolean;
  numSets?: number;
  fastInput?: boolean;
  twoAhead?: boolean;
}

export interface LegacyColumn {
  _id: string;
  ignoreSort?: boolean;
  visible?: boolean;
  renderer?: string;
}

export interface LegacyTable {
  _id: string;
  name: string;
  deactivated?: boolean;
}

interface LegacyPersonFlags {
  deactivated?: boolean;
  avatar?: unknown;
  guest?: boolean;
  removed?: boolean;
  markedForRemoval?: boolean;
}

export interface LegacyPlayer extends LegacyPersonFlags {
  _id: string;
  name: string;
}

export interface LegacyParticipant extends LegacyPersonFlags {
  _id: string;
  name: string;
  players?: LegacyPlayer[];
}

export interface LegacyMatch {
  _id: string;
  team1?: LegacyParticipant | null;
  team2?: LegacyParticipant | null;
  team1bye?: boolean;
  team2bye?: boolean;
  valid?: boolean;
  skipped?: boolean;
  deactivated?: boolean;
  tables?: { _id: string }[];
  result?: [number, number];
  timeStart?: number | string | null;
  timeEnd?: number | string | null;
  disciplines: { sets?: { scores: [number, number] }[]; team1Confirmed?: boolean; team2Confirmed?: boolean }[];
}

export interface LegacyRound {
  _id: string;
  name?: string;
  matches: LegacyMatch[];
}

export interface LegacyStandingsRow {
  _id: string;
  stats: Record<string, number | undefined>;
}

export interface LegacyQualifyingGroup {
  _id: string;
  name?: string;
  participants: LegacyParticipant[];
  rounds: LegacyRound[];
  standings: LegacyStandingsRow[];
}

export interface LegacyElimination {
  _id: string;
  name: string;
  finished?: boolean;
  double?: boolean;
  thirdPlace?: boolean;
  third?: LegacyRound;
  levels: LegacyRound[];
  leftLevels?: LegacyRound[];
  options: LegacyOptions;
  standings: LegacyStandingsRow[];
}

export interface LegacyTournamentExport {
  _id: string;
  name: string;
  createdAt: string;
  updatedAt: string;
  version: number;
  sport?: string;
  nameType: LegacyNameType;
  mode: string;
  options: LegacyOptions;
  qualifying: LegacyQualifyingGroup[];
  eliminations: LegacyElimination[];
}

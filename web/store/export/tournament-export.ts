import type {
  DisciplineEntryType,
  DisciplineId,
  EntryId,
  EntryType,
  GroupId,
  GroupState,
  IsoTime,
  MatchId,
  MatchSide,
  MatchState,
  Reannouncement,
  RoundId,
  SetScore,
  StageId,
  StageState,
  StandingsRow,
  TournamentId,
  TournamentOptions,
  TournamentState,
  CourtId,
  OpenRecord,
} from '../records/entities';
import type { StandingsColumn } from '../../management/standings/standings-columns';

// The nested document other programs and the tournament import read. Member
// order in these records is the order of the JSON text and of every `hash`.

export const TOURNAMENT_EXPORT_VERSION = 21;

export interface Hashed {
  hash: string;
}

export type ExportedOptions = OpenRecord & Hashed;

export interface ExportedMatch extends Hashed {
  _id: MatchId;
  entries: MatchSide[];
  entryIds: EntryId[];
  state: MatchState;
  encounters: SetScore[][];
  startTime?: IsoTime;
  endTime?: IsoTime;
  winner?: number;
  draw?: boolean;
  points?: [number, number];
  adminConfirmation: boolean;
  confirmations: EntryId[][];
}

export interface ExportedRound extends Hashed {
  _id: RoundId;
  index: number;
  name: string;
  matches: ExportedMatch[];
}

export type ExportedColumn = StandingsColumn & Hashed;

export interface ExportedStandingsConfig extends OpenRecord, Hashed {
  columns: ExportedColumn[];
}

export type ExportedStandingsRow = StandingsRow & Hashed;

export interface ExportedGroup extends Hashed {
  _id: GroupId;
  name: string;
  order: number;
  state: GroupState;
  tournamentMode: string;
  options: ExportedOptions;
  standingsConfig: ExportedStandingsConfig;
  rounds: ExportedRound[];
  standings: ExportedStandingsRow[];
}

export interface ExportedStage extends Hashed {
  _id: StageId;
  name: string;
  state: StageState;
  options: ExportedOptions;
  tournamentMode: string;
  groups: ExportedGroup[];
}

export interface ExportedDiscipline extends Hashed {
  _id: DisciplineId;
  name: string;
  shortName: string;
  entryType: DisciplineEntryType;
  finished: boolean;
  stages: ExportedStage[];
  entryIds: EntryId[];
}

export interface ExportedCourt extends Hashed {
  _id: CourtId;
  name: string;
  number: number;
  active: boolean;
  currentStageId?: StageId;
  currentGroupId?: GroupId;
  currentMatchId?: MatchId;
}

export interface ExportedEntry extends Hashed {
  _id: EntryId;
  type: Exclude<EntryType, 'pre-registration-no-partner'>;
  name: string[];
  paused: boolean;
  removed: false;
  markedForRemoval: false;
  guest: false;
  players?: EntryId[];
}

export type ExportedReannouncement = Reannouncement & Hashed;

/** The whole tournament as one nested document; the top level carries no hash. */
export interface TournamentExport {
  _id: TournamentId;
  code?: string;
  sport: string;
  name: string;
  description: string;
  startTime: IsoTime;
  endTime: IsoTime;
  locationId?: string;
  seriesId?: string;
  entryFee: boolean;
  /** Carried by documents of other sources; a tournament of this edition keeps no amount, so none is written. */
  entryFeeAmount?: number;
  entryFeeCurrency?: string;
  options: TournamentOptions & Hashed;
  state: TournamentState;
  stateDetail?: string;
  ownerId?: string;
  adminIds: string[];
  createdAt: IsoTime;
  updatedAt: IsoTime;
  disciplines: ExportedDiscipline[];
  version: typeof TOURNAMENT_EXPORT_VERSION;
  courts: ExportedCourt[];
  entries: ExportedEntry[];
  reannouncements: ExportedReannouncement[];
}

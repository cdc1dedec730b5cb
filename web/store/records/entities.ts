// The records of one tournament. Member names are the stored and exchanged
// field names: they appear unchanged in change records, dumps and on the wire.

/** Id kinds: all texts; the brands only keep one kind from being passed for another. */
declare const idKind: unique symbol;
type Id<K extends string> = string & { readonly [idKind]?: K };

export type TournamentId = Id<'Tournament'>;
export type DisciplineId = Id<'Discipline'>;
export type StageId = Id<'Stage'>;
export type GroupId = Id<'Group'>;
export type RoundId = Id<'Round'>;
export type MatchId = Id<'Match'>;
export type CourtId = Id<'Court'>;
export type EntryId = Id<'Entry'>;

/** Times are ISO 8601 texts in UTC with milliseconds. */
export type IsoTime = string;

/** Bookkeeping members the in-memory collections add; never read. */
export interface CollectionBookkeeping {
  $loki?: number;
  meta?: unknown;
}

/** A record may carry members not listed here; they are kept as they are. */
export interface OpenRecord {
  [member: string]: unknown;
}

export type TournamentState =
  'planned' | 'pre-registration' | 'check-in' | 'ready' | 'running' | 'finished' | 'cancelled';
export type StageState =
  'planned' | 'group-creation' | 'ready' | 'running' | 'finished' | 'cancelled';
export type GroupState = 'planned' | 'ready' | 'running' | 'finished' | 'cancelled';
export type MatchState =
  'open' | 'incomplete' | 'bye' | 'planned' | 'running' | 'paused' | 'played' | 'skipped';
export type EntryType =
  'player' | 'player_name' | 'team' | 'team_name' | 'pre-registration-no-partner';
export type DisciplineEntryType = 'single' | 'byp' | 'team_name' | 'dyp' | 'monster_dyp';
export type MatchAnnouncement = 'automatic' | 'manual';
export type ActiveMatchSize = 'normal' | 'small' | 'tiny';
export type DisciplineRules = 'normal' | 'classic';

export const TOURNAMENT_STATES: readonly TournamentState[] = [
  'planned',
  'pre-registration',
  'check-in',
  'ready',
  'running',
  'finished',
  'cancelled',
];
export const STAGE_STATES: readonly StageState[] = [
  'planned',
  'group-creation',
  'ready',
  'running',
  'finished',
  'cancelled',
];
export const GROUP_STATES: readonly GroupState[] = [
  'planned',
  'ready',
  'running',
  'finished',
  'cancelled',
];
export const MATCH_STATES: readonly MatchState[] = [
  'open',
  'incomplete',
  'bye',
  'planned',
  'running',
  'paused',
  'played',
  'skipped',
];
export const ENTRY_TYPES: readonly EntryType[] = [
  'player',
  'player_name',
  'team',
  'team_name',
  'pre-registration-no-partner',
];
export const DISCIPLINE_ENTRY_TYPES: readonly DisciplineEntryType[] = [
  'single',
  'byp',
  'team_name',
  'dyp',
  'monster_dyp',
];

/** The fixed id of the missing partner of a pre-registered team. */
export const NO_PARTNER_ID: EntryId = '<pel-no-partner>';

export interface FairPlaySponsorImage {
  darkMode: string;
  lightMode: string;
}

export interface TournamentOptions extends OpenRecord {
  vbdAppEnabled: boolean;
  appCheckInAllowed: boolean;
  disableSingleDisciplineCheckInMode: boolean;
  shareOnResultPage: boolean;
  multiDisciplineTournament: boolean;
  matchAnnouncement: MatchAnnouncement;
  activeMatchSize: ActiveMatchSize;
  longMatchIndicatorEnabled: boolean;
  longMatchIndicatorThreshold: number;
  preRegistration: boolean;
  preRegistrationInfo?: string;
  preRegistrationPublicWaitlist: boolean;
  automaticallyOpenEntryFeeDialog?: boolean;
  primaryColor?: string;
  fairPlayRating?: boolean;
  fairPlayWinnerId?: EntryId;
  fairPlaySponsorImage?: FairPlaySponsorImage;
  sharedPreliminary?: boolean;
}

export interface Tournament extends OpenRecord, CollectionBookkeeping {
  _id: TournamentId;
  code?: string;
  sport: string;
  name: string;
  description: string;
  startTime: IsoTime;
  endTime: IsoTime;
  stateDetail?: string;
  entryFee: boolean;
  entryFeeCurrency?: string;
  seriesId?: string;
  locationId?: string;
  /** Spelled with two z: the stored member name. */
  wizzard?: string;
  numTablesPlanned: number;
  options: TournamentOptions;
  adminIds: string[];
  ownerId?: string;
  state: TournamentState;
  createdAt: IsoTime;
  updatedAt: IsoTime;
}

export interface Discipline extends OpenRecord, CollectionBookkeeping {
  _id: DisciplineId;
  tournamentId: TournamentId;
  order: number;
  name: string;
  shortName: string;
  entryType: DisciplineEntryType;
  finished?: boolean;
  preRegistrationLimit?: number;
  rules?: DisciplineRules;
  playerCategoryRestriction?: string[];
  requiredPlayerCategories?: string[];
  seriesFormat?: string;
}

/**
 * Stage options and standings configuration are owned by the mode framework
 * and the standings; the store keeps them as given.
 */
export type StoredOptions = OpenRecord;

export interface Stage extends OpenRecord, CollectionBookkeeping {
  _id: StageId;
  tournamentId: TournamentId;
  disciplineIds: DisciplineId[];
  order: number;
  name: string;
  tournamentMode: string;
  options: StoredOptions;
  standingsConfig: StoredOptions;
  state: StageState;
}

export interface Group extends OpenRecord, CollectionBookkeeping {
  _id: GroupId;
  tournamentId: TournamentId;
  disciplineIds: DisciplineId[];
  stageId: StageId;
  order: number;
  name: string;
  tournamentMode?: string;
  options?: StoredOptions;
  state: GroupState;
  noNewRoundPossible?: boolean;
}

export interface RoundNameParams extends OpenRecord {
  denominator?: number;
  index?: number;
  winner?: number;
  loser?: number;
}

export interface Round extends OpenRecord, CollectionBookkeeping {
  _id: RoundId;
  tournamentId: TournamentId;
  stageId: StageId;
  groupId: GroupId;
  groupOrder: number;
  order: number;
  index: number;
  name?: string;
  nameParams?: RoundNameParams;
}

/** A side: an entry, a team formed for this match only, or an empty slot. */
export type MatchSide = EntryId | (EntryId | null)[] | null;
export type SetScore = [number, number];

export interface Match extends OpenRecord, CollectionBookkeeping {
  _id: MatchId;
  tournamentId: TournamentId;
  stageId: StageId;
  groupId: GroupId;
  roundId: RoundId;
  roundOrder: number;
  order: number;
  entries: MatchSide[];
  entryIds: EntryId[];
  state: MatchState;
  encounters: SetScore[][];
  points?: [number, number];
  winner?: number;
  draw?: boolean;
  startTime?: IsoTime;
  endTime?: IsoTime;
  confirmations: EntryId[][];
  adminConfirmation: boolean;
  isLiveResult?: boolean;
  courts?: CourtId[];
}

export interface PlayerReference {
  _id: string;
  database: string;
}

interface EntryBase extends OpenRecord, CollectionBookkeeping {
  _id: EntryId;
  paused?: boolean;
  color?: string;
  colorPublic?: boolean;
  colorGlow?: boolean;
}

export interface PlayerEntry extends EntryBase {
  type: 'player';
  firstName: string;
  lastName: string;
  categories: string[];
  reference: PlayerReference[];
}

export interface PlayerNameEntry extends EntryBase {
  type: 'player_name';
  name: string;
}

export interface TeamNameEntry extends EntryBase {
  type: 'team_name';
  name: string;
  reference: PlayerReference[];
}

export interface TeamEntry extends EntryBase {
  type: 'team';
  players: (EntryId | null)[];
}

export interface NoPartnerEntry extends EntryBase {
  type: 'pre-registration-no-partner';
}

export type Entry = PlayerEntry | PlayerNameEntry | TeamNameEntry | TeamEntry | NoPartnerEntry;

export interface BucketAssignment {
  categoryId: string;
  bucketId: string | null;
}

export interface EntryMeta extends OpenRecord {
  bucketAssignments?: BucketAssignment[];
  maxLostMatchesOffset?: number;
}

export interface EntryRelation extends OpenRecord, CollectionBookkeeping {
  _id: string;
  entryId: EntryId;
  playerIds: EntryId[];
  tournamentId: TournamentId;
  disciplineId: DisciplineId;
  stageId: StageId;
  groupId?: GroupId;
  order: number;
  drawOrder?: number;
  deactivated?: boolean;
  entryMeta?: EntryMeta;
}

export interface PreRegistration extends OpenRecord, CollectionBookkeeping {
  _id: string;
  entryId: EntryId;
  playerIds: EntryId[];
  tournamentId: TournamentId;
  disciplineId: DisciplineId;
  order: number;
  entryMeta?: EntryMeta;
}

export interface Court extends OpenRecord, CollectionBookkeeping {
  _id: CourtId;
  number: number;
  name: string;
}

export interface CourtAssignment extends OpenRecord, CollectionBookkeeping {
  _id: string;
  tournamentId: TournamentId;
  courtId: CourtId;
  active: boolean;
  disciplineIds: DisciplineId[];
  groupIds: GroupId[];
}

/** Keyed by `courtId`; it has no `_id` of its own. */
export interface ActiveMatch extends OpenRecord, CollectionBookkeeping {
  courtId: CourtId;
  matchId: MatchId;
  tournamentId: TournamentId;
  stageId: StageId;
  groupId: GroupId;
  entryIds: EntryId[];
  announced: boolean;
}

export interface ReannouncementCall {
  time: IsoTime;
  cleared: boolean;
}

export interface Reannouncement extends OpenRecord, CollectionBookkeeping {
  _id: string;
  tournamentId: TournamentId;
  stageId: StageId;
  groupId: GroupId;
  matchId: MatchId;
  entryId: EntryId;
  active: boolean;
  reannouncements: ReannouncementCall[];
}

export interface EntryFeePayment extends OpenRecord, CollectionBookkeeping {
  _id: string;
  tournamentId: TournamentId;
  disciplineId: DisciplineId;
  playerId: EntryId;
  paid: boolean;
}

/** Derived rows owned by the standings; only the members the store touches. */
export interface StandingsRow extends OpenRecord, CollectionBookkeeping {
  _id: string;
  entryId: EntryId;
  tournamentId: TournamentId;
  stageId: StageId;
  disciplineId: DisciplineId;
  groupId: GroupId;
  order: number;
  opponents?: Record<string, unknown>;
  hash?: string;
  paused?: boolean;
  deactivated?: boolean;
}

/**
 * A partial record as given to an update: it replaces the members it names;
 * a member named with `undefined` or `null` is removed (null survives JSON).
 */
export type PartialRecord<T> = {
  [K in Exclude<keyof T, '$loki' | 'meta'>]?: T[K] | null;
} & OpenRecord;

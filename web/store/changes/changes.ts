import type {
  ActiveMatch,
  BucketAssignment,
  Court,
  CourtAssignment,
  CourtId,
  Discipline,
  DisciplineId,
  Entry,
  EntryId,
  EntryMeta,
  Group,
  GroupId,
  IsoTime,
  Match,
  MatchId,
  PartialRecord,
  Round,
  RoundId,
  Stage,
  StageId,
  StandingsRow,
  Tournament,
  TournamentId,
  TournamentOptions,
} from '../records/entities';
import { markRemovals } from './partial-record';

export interface PaymentFlag {
  disciplineId: DisciplineId;
  paid: boolean;
}

/** Payload members of every change kind. */
export interface ChangePayloads {
  ADD_ACTIVE_MATCHES: { activeMatches: ActiveMatch[] };
  REMOVE_ACTIVE_MATCHES: { courtIds: CourtId[] };
  REMOVE_ACTIVE_MATCHES_FROM_DISCIPLINE: { disciplineId: DisciplineId };
  ADD_COURTS: { courts: Court[] };
  REMOVE_COURTS: { courtIds: CourtId[] };
  SAVE_COURTS: { courts: PartialRecord<Court>[] };
  SAVE_COURT_ASSIGNMENTS: { assignments: CourtAssignment[] };
  ADD_DISCIPLINE: { discipline: Discipline };
  UPDATE_DISCIPLINE: { disciplineId: DisciplineId; discipline: PartialRecord<Discipline> };
  REMOVE_DISCIPLINE: { disciplineId: DisciplineId };
  MARK_DISCIPLINES_PAID: { playerId: EntryId; paymentFlags: PaymentFlag[] };
  ADD_ENTRY: { entry: Entry };
  ADD_ENTRIES: { entries: Entry[] };
  REPLACE_ENTRY_IN_DISCIPLINE: {
    disciplineId: DisciplineId;
    stageIds: StageId[];
    oldEntryId: EntryId;
    newEntryId: EntryId;
  };
  ASSIGN_ENTRIES: {
    entryIds: EntryId[];
    tournamentId: TournamentId;
    disciplineId: DisciplineId;
    stageId: StageId;
    groupId?: GroupId;
    replaceOrder: boolean;
    meta?: EntryMeta;
  };
  UPDATE_ENTRY_ASSIGNMENTS: {
    entryIds: EntryId[];
    stageId: StageId;
    groupId?: GroupId;
    replaceOrder: boolean;
  };
  UNASSIGN_ENTRIES: { entryIds: EntryId[]; disciplineId: DisciplineId };
  MARK_ENTRY: { entryId: EntryId; color?: string; isPublic: boolean; glow: boolean };
  PAUSE_ENTRY: { entryId: EntryId };
  UNPAUSE_ENTRY: { entryId: EntryId };
  DEACTIVATE_ENTRY: { entryId: EntryId; disciplineId: DisciplineId };
  REACTIVATE_ENTRY: { entryId: EntryId; disciplineId: DisciplineId };
  REMOVE_ENTRY: { entryId: EntryId };
  UPDATE_CHECK_IN_ORDER: { entryIds: EntryId[]; disciplineId: DisciplineId; stageId: StageId };
  UPDATE_DRAW_ORDER: { groupId: GroupId; entryIds: EntryId[] };
  MOVE_ENTRY_TO_DISCIPLINE: {
    entryId: EntryId;
    fromDisciplineId: DisciplineId;
    fromStageId: StageId;
    toDisciplineId: DisciplineId;
    toStageId: StageId;
    groupId?: GroupId;
  };
  UPDATE_ENTRY_BUCKETS: {
    entryId: EntryId;
    disciplineId: DisciplineId;
    stageId: StageId;
    bucketAssignments: BucketAssignment[];
  };
  ADD_GROUP: { group: Group };
  REMOVE_GROUP: { groupId: GroupId };
  REMOVE_GROUP_DATA: { groupId: GroupId };
  UPDATE_GROUP: { groupId: GroupId; group: PartialRecord<Group> };
  ADD_MATCHES: { matches: Match[] };
  REMOVE_MATCHES: { matchIds: MatchId[] };
  UPDATE_MATCH: { matchId: MatchId; match: PartialRecord<Match> };
  PLAN_MATCHES: { matchIds: MatchId[] };
  ANNOUNCE_MATCHES: { matchIds: MatchId[]; startTime: IsoTime };
  UNANNOUNCE_MATCHES: { matchIds: MatchId[] };
  UNPLAN_MATCHES: { matchIds: MatchId[] };
  ADD_PRE_REGISTRATION: {
    entryIds: EntryId[];
    tournamentId: TournamentId;
    disciplineId: DisciplineId;
    order?: number;
    meta?: EntryMeta;
  };
  REMOVE_PRE_REGISTRATION: { entryIds: EntryId[]; disciplineId: DisciplineId };
  UPDATE_PRE_REGISTRATION_ORDER: { entryIds: EntryId[]; disciplineId: DisciplineId };
  UPDATE_PRE_REGISTRATION_BUCKETS: {
    entryId: EntryId;
    disciplineId: DisciplineId;
    bucketAssignments: BucketAssignment[];
  };
  ADD_REANNOUNCEMENT: { entryId: EntryId; matchId: MatchId; time: IsoTime };
  CLEAR_REANNOUNCEMENTS: { entryId: EntryId; matchId: MatchId };
  ADD_ROUND: { round: Round };
  UPDATE_ROUND: { roundId: RoundId; round: PartialRecord<Round> };
  REMOVE_ROUND: { roundId: RoundId };
  ADD_STAGE: { stage: Stage };
  UPDATE_STAGE: { stageId: StageId; stage: PartialRecord<Stage> };
  REMOVE_STAGE: { stageId: StageId };
  UPDATE_STANDINGS: { standings: StandingsRow[] };
  REMOVE_STANDINGS: { standingIds: string[] };
  ADD_TOURNAMENT: { tournament: Tournament };
  UPDATE_TOURNAMENT: { tournamentId: TournamentId; tournament: PartialRecord<Tournament> };
  UPDATE_TOURNAMENT_OPTIONS: {
    tournamentId: TournamentId;
    options: PartialRecord<TournamentOptions>;
  };
}

export type ChangeName = keyof ChangePayloads;
export type ChangeOf<N extends ChangeName> = { change: N; transient?: true } & ChangePayloads[N];
export type Change = { [N in ChangeName]: ChangeOf<N> }[ChangeName];

export interface ChangeKind<N extends ChangeName, A extends unknown[]> {
  readonly name: N;
  create(...args: A): ChangeOf<N>;
  /** Stored changes are plain data: a record is of a kind when its `change` is the kind's name. */
  check(record: { change?: unknown } | null | undefined): record is ChangeOf<N>;
}

function kind<N extends ChangeName, A extends unknown[]>(
  name: N,
  payload: (...args: A) => ChangePayloads[N],
  transient = false,
): ChangeKind<N, A> {
  return {
    name,
    create: (...args: A) =>
      (transient
        ? { change: name, transient: true, ...payload(...args) }
        : { change: name, ...payload(...args) }) as ChangeOf<N>,
    check: (record): record is ChangeOf<N> => record?.change === name,
  };
}

// Records that are merged into stored ones carry their removals as null.
const marked = <T extends object>(records: T[]): T[] => records.map(markRemovals);

export const ADD_ACTIVE_MATCHES = kind('ADD_ACTIVE_MATCHES', (activeMatches: ActiveMatch[]) => ({
  activeMatches: marked(activeMatches),
}));
export const REMOVE_ACTIVE_MATCHES = kind('REMOVE_ACTIVE_MATCHES', (courtIds: CourtId[]) => ({
  courtIds,
}));
export const REMOVE_ACTIVE_MATCHES_FROM_DISCIPLINE = kind(
  'REMOVE_ACTIVE_MATCHES_FROM_DISCIPLINE',
  (disciplineId: DisciplineId) => ({ disciplineId }),
);
export const ADD_COURTS = kind('ADD_COURTS', (courts: Court[]) => ({ courts: marked(courts) }));
export const REMOVE_COURTS = kind('REMOVE_COURTS', (courtIds: CourtId[]) => ({ courtIds }));
export const SAVE_COURTS = kind('SAVE_COURTS', (courts: PartialRecord<Court>[]) => ({
  courts: marked(courts),
}));
export const SAVE_COURT_ASSIGNMENTS = kind(
  'SAVE_COURT_ASSIGNMENTS',
  (assignments: CourtAssignment[]) => ({ assignments: marked(assignments) }),
);
export const ADD_DISCIPLINE = kind('ADD_DISCIPLINE', (discipline: Discipline) => ({ discipline }));
export const UPDATE_DISCIPLINE = kind(
  'UPDATE_DISCIPLINE',
  (disciplineId: DisciplineId, discipline: PartialRecord<Discipline>) => ({
    disciplineId,
    discipline: markRemovals(discipline),
  }),
);
export const REMOVE_DISCIPLINE = kind('REMOVE_DISCIPLINE', (disciplineId: DisciplineId) => ({
  disciplineId,
}));
export const MARK_DISCIPLINES_PAID = kind(
  'MARK_DISCIPLINES_PAID',
  (playerId: EntryId, paymentFlags: PaymentFlag[]) => ({ playerId, paymentFlags }),
);
export const ADD_ENTRY = kind('ADD_ENTRY', (entry: Entry) => ({ entry }));
export const ADD_ENTRIES = kind('ADD_ENTRIES', (entries: Entry[]) => ({ entries }));
export const REPLACE_ENTRY_IN_DISCIPLINE = kind(
  'REPLACE_ENTRY_IN_DISCIPLINE',
  (disciplineId: DisciplineId, stageIds: StageId[], oldEntryId: EntryId, newEntryId: EntryId) => ({
    disciplineId,
    stageIds,
    oldEntryId,
    newEntryId,
  }),
);
export const ASSIGN_ENTRIES = kind(
  'ASSIGN_ENTRIES',
  (
    entryIds: EntryId[],
    tournamentId: TournamentId,
    disciplineId: DisciplineId,
    stageId: StageId,
    groupId: GroupId | undefined,
    replaceOrder: boolean,
    meta?: EntryMeta,
  ) => ({ entryIds, tournamentId, disciplineId, stageId, groupId, replaceOrder, meta }),
);
export const UPDATE_ENTRY_ASSIGNMENTS = kind(
  'UPDATE_ENTRY_ASSIGNMENTS',
  (entryIds: EntryId[], stageId: StageId, groupId: GroupId | undefined, replaceOrder: boolean) => ({
    entryIds,
    stageId,
    groupId,
    replaceOrder,
  }),
);
export const UNASSIGN_ENTRIES = kind(
  'UNASSIGN_ENTRIES',
  (entryIds: EntryId[], disciplineId: DisciplineId) => ({ entryIds, disciplineId }),
);
export const MARK_ENTRY = kind(
  'MARK_ENTRY',
  (entryId: EntryId, color: string | undefined, isPublic: boolean, glow: boolean) => ({
    entryId,
    color,
    isPublic,
    glow,
  }),
);
export const PAUSE_ENTRY = kind('PAUSE_ENTRY', (entryId: EntryId) => ({ entryId }));
export const UNPAUSE_ENTRY = kind('UNPAUSE_ENTRY', (entryId: EntryId) => ({ entryId }));
export const DEACTIVATE_ENTRY = kind(
  'DEACTIVATE_ENTRY',
  (entryId: EntryId, disciplineId: DisciplineId) => ({ entryId, disciplineId }),
);
export const REACTIVATE_ENTRY = kind(
  'REACTIVATE_ENTRY',
  (entryId: EntryId, disciplineId: DisciplineId) => ({ entryId, disciplineId }),
);
export const REMOVE_ENTRY = kind('REMOVE_ENTRY', (entryId: EntryId) => ({ entryId }));
export const UPDATE_CHECK_IN_ORDER = kind(
  'UPDATE_CHECK_IN_ORDER',
  (entryIds: EntryId[], disciplineId: DisciplineId, stageId: StageId) => ({
    entryIds,
    disciplineId,
    stageId,
  }),
);
export const UPDATE_DRAW_ORDER = kind(
  'UPDATE_DRAW_ORDER',
  (groupId: GroupId, entryIds: EntryId[]) => ({ groupId, entryIds }),
);
export const MOVE_ENTRY_TO_DISCIPLINE = kind(
  'MOVE_ENTRY_TO_DISCIPLINE',
  (
    entryId: EntryId,
    fromDisciplineId: DisciplineId,
    fromStageId: StageId,
    toDisciplineId: DisciplineId,
    toStageId: StageId,
    groupId?: GroupId,
  ) => ({ entryId, fromDisciplineId, fromStageId, toDisciplineId, toStageId, groupId }),
);
export const UPDATE_ENTRY_BUCKETS = kind(
  'UPDATE_ENTRY_BUCKETS',
  (
    entryId: EntryId,
    disciplineId: DisciplineId,
    stageId: StageId,
    bucketAssignments: BucketAssignment[],
  ) => ({ entryId, disciplineId, stageId, bucketAssignments }),
);
export const ADD_GROUP = kind('ADD_GROUP', (group: Group) => ({ group }));
export const REMOVE_GROUP = kind('REMOVE_GROUP', (groupId: GroupId) => ({ groupId }));
export const REMOVE_GROUP_DATA = kind('REMOVE_GROUP_DATA', (groupId: GroupId) => ({ groupId }));
export const UPDATE_GROUP = kind(
  'UPDATE_GROUP',
  (groupId: GroupId, group: PartialRecord<Group>) => ({ groupId, group: markRemovals(group) }),
);
export const ADD_MATCHES = kind('ADD_MATCHES', (matches: Match[]) => ({ matches }));
export const REMOVE_MATCHES = kind('REMOVE_MATCHES', (matchIds: MatchId[]) => ({ matchIds }));
export const UPDATE_MATCH = kind(
  'UPDATE_MATCH',
  (matchId: MatchId, match: PartialRecord<Match>) => ({ matchId, match: markRemovals(match) }),
);
export const PLAN_MATCHES = kind('PLAN_MATCHES', (matchIds: MatchId[]) => ({ matchIds }));
export const ANNOUNCE_MATCHES = kind(
  'ANNOUNCE_MATCHES',
  (matchIds: MatchId[], startTime: IsoTime) => ({ matchIds, startTime }),
);
export const UNANNOUNCE_MATCHES = kind('UNANNOUNCE_MATCHES', (matchIds: MatchId[]) => ({
  matchIds,
}));
export const UNPLAN_MATCHES = kind('UNPLAN_MATCHES', (matchIds: MatchId[]) => ({ matchIds }));
export const ADD_PRE_REGISTRATION = kind(
  'ADD_PRE_REGISTRATION',
  (
    entryIds: EntryId[],
    tournamentId: TournamentId,
    disciplineId: DisciplineId,
    order?: number,
    meta?: EntryMeta,
  ) => ({ entryIds, tournamentId, disciplineId, order, meta }),
);
export const REMOVE_PRE_REGISTRATION = kind(
  'REMOVE_PRE_REGISTRATION',
  (entryIds: EntryId[], disciplineId: DisciplineId) => ({ entryIds, disciplineId }),
);
export const UPDATE_PRE_REGISTRATION_ORDER = kind(
  'UPDATE_PRE_REGISTRATION_ORDER',
  (entryIds: EntryId[], disciplineId: DisciplineId) => ({ entryIds, disciplineId }),
);
export const UPDATE_PRE_REGISTRATION_BUCKETS = kind(
  'UPDATE_PRE_REGISTRATION_BUCKETS',
  (entryId: EntryId, disciplineId: DisciplineId, bucketAssignments: BucketAssignment[]) => ({
    entryId,
    disciplineId,
    bucketAssignments,
  }),
);
export const ADD_REANNOUNCEMENT = kind(
  'ADD_REANNOUNCEMENT',
  (entryId: EntryId, matchId: MatchId, time: IsoTime) => ({ entryId, matchId, time }),
);
export const CLEAR_REANNOUNCEMENTS = kind(
  'CLEAR_REANNOUNCEMENTS',
  (entryId: EntryId, matchId: MatchId) => ({ entryId, matchId }),
);
export const ADD_ROUND = kind('ADD_ROUND', (round: Round) => ({ round }));
export const UPDATE_ROUND = kind(
  'UPDATE_ROUND',
  (roundId: RoundId, round: PartialRecord<Round>) => ({ roundId, round: markRemovals(round) }),
);
export const REMOVE_ROUND = kind('REMOVE_ROUND', (roundId: RoundId) => ({ roundId }));
export const ADD_STAGE = kind('ADD_STAGE', (stage: Stage) => ({ stage }));
export const UPDATE_STAGE = kind(
  'UPDATE_STAGE',
  (stageId: StageId, stage: PartialRecord<Stage>) => ({ stageId, stage: markRemovals(stage) }),
);
export const REMOVE_STAGE = kind('REMOVE_STAGE', (stageId: StageId) => ({ stageId }));
export const UPDATE_STANDINGS = kind(
  'UPDATE_STANDINGS',
  (standings: StandingsRow[]) => ({ standings: marked(standings) }),
  true,
);
export const REMOVE_STANDINGS = kind(
  'REMOVE_STANDINGS',
  (standingIds: string[]) => ({ standingIds }),
  true,
);
export const ADD_TOURNAMENT = kind('ADD_TOURNAMENT', (tournament: Tournament) => ({ tournament }));
export const UPDATE_TOURNAMENT = kind(
  'UPDATE_TOURNAMENT',
  (tournamentId: TournamentId, tournament: PartialRecord<Tournament>) => ({
    tournamentId,
    tournament: markRemovals(tournament),
  }),
);
export const UPDATE_TOURNAMENT_OPTIONS = kind(
  'UPDATE_TOURNAMENT_OPTIONS',
  (tournamentId: TournamentId, options: PartialRecord<TournamentOptions>) => ({
    tournamentId,
    options: markRemovals(options),
  }),
);

/** The changes that are applied but never stored: standings are recomputed after every load. */
export const TRANSIENT_CHANGES: ReadonlySet<ChangeName> = new Set<ChangeName>([
  'UPDATE_STANDINGS',
  'REMOVE_STANDINGS',
]);

export function isTransientChange(change: { change: string }): boolean {
  return TRANSIENT_CHANGES.has(change.change as ChangeName);
}

/** Kinds whose presence in a new transaction makes the standings recompute. */
export const RECALC_CHANGES: ReadonlySet<ChangeName> = new Set<ChangeName>([
  'ADD_ENTRIES',
  'REPLACE_ENTRY_IN_DISCIPLINE',
  'ASSIGN_ENTRIES',
  'UPDATE_ENTRY_ASSIGNMENTS',
  'UNASSIGN_ENTRIES',
  'PAUSE_ENTRY',
  'UNPAUSE_ENTRY',
  'DEACTIVATE_ENTRY',
  'REACTIVATE_ENTRY',
  'UPDATE_CHECK_IN_ORDER',
  'UPDATE_DRAW_ORDER',
  'MOVE_ENTRY_TO_DISCIPLINE',
  'ADD_MATCHES',
  'UPDATE_MATCH',
  'REMOVE_ROUND',
  'UPDATE_STAGE',
]);

/** Kinds without a label: views show the bare key. */
const UNLABELLED: ReadonlySet<ChangeName> = new Set<ChangeName>([
  'UPDATE_DRAW_ORDER',
  'UPDATE_ENTRY_BUCKETS',
]);

/** Translation key of the label of a change kind, or none. */
export function changeLabelKey(name: ChangeName): string | undefined {
  return UNLABELLED.has(name) ? undefined : `SYNC-CHANGE-${name}`;
}

/** English label texts of the sync namespace, by change name. */
export const CHANGE_LABELS_EN: Readonly<Partial<Record<ChangeName, string>>> = {
  ADD_ACTIVE_MATCHES: 'Active Matches Added',
  REMOVE_ACTIVE_MATCHES: 'Active Matches Removed',
  REMOVE_ACTIVE_MATCHES_FROM_DISCIPLINE: 'Active Matches Removed from Discipline',
  ADD_COURTS: 'Tables Added to Tournament',
  REMOVE_COURTS: 'Tables Removed',
  SAVE_COURTS: 'Tables Saved',
  SAVE_COURT_ASSIGNMENTS: 'Table Assignments Saved',
  ADD_DISCIPLINE: 'Discipline Added',
  UPDATE_DISCIPLINE: 'Discipline Updated',
  REMOVE_DISCIPLINE: 'Discipline Removed',
  MARK_DISCIPLINES_PAID: 'Disciplines Marked as Paid',
  ADD_ENTRY: 'Entry Added',
  ADD_ENTRIES: 'Entries Added to Tournament',
  REPLACE_ENTRY_IN_DISCIPLINE: 'Entry Replaced in Discipline',
  ASSIGN_ENTRIES: 'Entries Assigned to Discipline',
  UPDATE_ENTRY_ASSIGNMENTS: 'Entry Assignments Updated',
  UNASSIGN_ENTRIES: 'Entries Removed from Discipline',
  MARK_ENTRY: 'Entry Marked',
  PAUSE_ENTRY: 'Entry Paused',
  UNPAUSE_ENTRY: 'Entry Unpaused',
  DEACTIVATE_ENTRY: 'Entry Deactivated',
  REACTIVATE_ENTRY: 'Entry Reactivated',
  REMOVE_ENTRY: 'Entry Removed from Tournament',
  UPDATE_CHECK_IN_ORDER: 'Check-in Order Updated',
  MOVE_ENTRY_TO_DISCIPLINE: 'Entry Moved to Discipline',
  ADD_GROUP: 'Group Added',
  REMOVE_GROUP: 'Group Removed',
  REMOVE_GROUP_DATA: 'Group Data Removed',
  UPDATE_GROUP: 'Group Updated',
  ADD_MATCHES: 'Matches Added',
  REMOVE_MATCHES: 'Matches Removed',
  UPDATE_MATCH: 'Match Updated',
  PLAN_MATCHES: 'Matches Planned',
  ANNOUNCE_MATCHES: 'Matches Announced',
  UNANNOUNCE_MATCHES: 'Matches Unannounced',
  UNPLAN_MATCHES: 'Matches Unplanned',
  ADD_PRE_REGISTRATION: 'Pre-registration Added',
  REMOVE_PRE_REGISTRATION: 'Pre-registration Removed',
  UPDATE_PRE_REGISTRATION_ORDER: 'Pre-registration Order Updated',
  UPDATE_PRE_REGISTRATION_BUCKETS: 'Pre-registration Buckets Updated',
  ADD_REANNOUNCEMENT: 'Reannouncement Added',
  CLEAR_REANNOUNCEMENTS: 'Reannouncements Cleared',
  ADD_ROUND: 'Round Added',
  UPDATE_ROUND: 'Round Updated',
  REMOVE_ROUND: 'Round Removed',
  ADD_STAGE: 'Stage Added',
  UPDATE_STAGE: 'Stage Updated',
  REMOVE_STAGE: 'Stage Removed',
  UPDATE_STANDINGS: 'Standings Updated',
  REMOVE_STANDINGS: 'Standings Removed',
  ADD_TOURNAMENT: 'Tournament Added',
  UPDATE_TOURNAMENT: 'Tournament Updated',
  UPDATE_TOURNAMENT_OPTIONS: 'Tournament Options Updated',
};

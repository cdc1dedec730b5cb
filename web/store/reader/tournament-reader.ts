import {
  isTournamentMode,
  TOURNAMENT_MODE_CONFIGS,
  type TournamentModeConfig,
} from '../../modes/core';
import {
  NO_PARTNER_ID,
  type ActiveMatch,
  type Court,
  type CourtAssignment,
  type CourtId,
  type Discipline,
  type DisciplineEntryType,
  type DisciplineId,
  type Entry,
  type EntryFeePayment,
  type EntryId,
  type EntryRelation,
  type Group,
  type GroupId,
  type Match,
  type MatchId,
  type MatchSide,
  type PreRegistration,
  type Reannouncement,
  type Round,
  type RoundId,
  type Stage,
  type StageId,
  type StandingsRow,
  type Tournament,
  type TournamentId,
  type TournamentState,
} from '../records/entities';
import { unreachable } from '../records/entry-functions';
import { distinct } from '../repositories/change-feed';
import type { DeactivationOption } from '../repositories/entry-repo';
import type { TournamentDatabase } from '../database/tournament-database';

export interface SimpleEntryPart {
  _id: EntryId;
  name: string;
}

/** The display form of an entry with one part per player behind it. */
export interface SimpleEntry extends SimpleEntryPart {
  entries: SimpleEntryPart[];
}

export interface PreRegistrationCount {
  num: number;
  waitingList: number;
  total: number;
}

export interface DisciplineEntries {
  disciplineId: DisciplineId;
  entryIds: EntryId[];
}

export interface RunningStagesOptions {
  includePlanned?: boolean;
  excludeFinishedDisciplines?: boolean;
  finishedDisciplinesLast?: boolean;
}

export interface NextMatchesOptions {
  limit?: number;
  includePlanned?: boolean;
}

/** Exports the tournament document; supplied by the export module. */
export type TournamentExporter = (reader: TournamentReader, tournamentId: TournamentId) => unknown;

const isPresent = <T>(value: T | null | undefined): value is T =>
  value !== null && value !== undefined && value !== '';

function found<T>(value: T | null | undefined, kind: string, id: unknown): T {
  if (value === null || value === undefined) throw new Error(`${kind} not found: ${id}`);
  return value;
}

/** First items of every list, then the second ones, and so on. */
function interleave<T>(lists: T[][]): T[] {
  const result: T[] = [];
  const longest = Math.max(0, ...lists.map((list) => list.length));
  for (let i = 0; i < longest; i++)
    for (const list of lists) if (i < list.length) result.push(list[i]!);
  return result;
}

function sidePlaysFor(side: MatchSide, ids: readonly EntryId[]): boolean {
  if (!isPresent(side)) return false;
  return Array.isArray(side)
    ? side.some((member) => isPresent(member) && ids.includes(member))
    : ids.includes(side);
}

/** The match seen from the other side: sides, ids, confirmations, points and set scores turned. */
function turned(match: Match): Match {
  const copy: Match = {
    ...match,
    entries: [...match.entries].reverse(),
    entryIds: [...match.entryIds].reverse(),
    confirmations: [...(match.confirmations ?? [])].reverse(),
    encounters: (match.encounters ?? []).map((sets) => sets.map(([left, right]) => [right, left])),
  };
  if (match.points) copy.points = [match.points[1], match.points[0]];
  return copy;
}

/** The query side of an open tournament: stateless, reads the collections on every call. */
export class TournamentReader {
  constructor(
    readonly db: TournamentDatabase,
    private readonly exporter?: TournamentExporter,
  ) {}

  private modeConfig(mode: string | undefined): TournamentModeConfig | undefined {
    return mode && isTournamentMode(mode) ? TOURNAMENT_MODE_CONFIGS[mode] : undefined;
  }

  private groupOptions(groupId: GroupId): Record<string, unknown> {
    const group = this.groupById(groupId);
    const stage = this.stageOrNullById(group.stageId);
    return { ...stage?.options, ...group.options };
  }

  // Tournament

  exportTournament(tournamentId: TournamentId): unknown {
    if (!this.exporter) throw new Error('No tournament exporter configured');
    return this.exporter(this, tournamentId);
  }

  tournamentId(): TournamentId {
    const id = this.db.tournaments.getTournamentId();
    if (!id) throw new Error('No tournaments found');
    return id;
  }

  tournamentById(tournamentId: TournamentId): Tournament {
    return this.db.tournaments.findById(tournamentId);
  }

  tournamentState(tournamentId: TournamentId): TournamentState {
    return this.tournamentById(tournamentId).state;
  }

  // Disciplines

  disciplinesByTournament(tournamentId: TournamentId): Discipline[] {
    return this.db.disciplines.findAll(tournamentId);
  }

  disciplinesByIds(ids: DisciplineId[]): Discipline[] {
    return this.db.disciplines.findByIds(ids);
  }

  plannedDisciplinesByTournament(tournamentId: TournamentId): Discipline[] {
    return this.disciplinesByTournament(tournamentId).filter(
      (d) => this.latestStageOrNullByDiscipline(d._id)?.state === 'planned',
    );
  }

  runningDisciplinesByTournament(
    tournamentId: TournamentId,
    options: { excludeFinished?: boolean } = {},
  ): Discipline[] {
    return this.disciplinesByTournament(tournamentId).filter((d) => {
      const state = this.db.stages.findLatestByDiscipline(d._id, {
        includeCancelled: false,
      })?.state;
      return (
        state !== undefined &&
        state !== 'planned' &&
        state !== 'cancelled' &&
        !(options.excludeFinished && d.finished)
      );
    });
  }

  disciplineOrNullById(id: DisciplineId): Discipline | undefined {
    return this.db.disciplines.findById(id);
  }

  disciplineById(id: DisciplineId): Discipline {
    return found(this.disciplineOrNullById(id), 'Discipline', id);
  }

  disciplinesByStage(stageId: StageId): Discipline[] {
    return this.disciplinesByIds(this.stageById(stageId).disciplineIds);
  }

  disciplineNameByStage(stageId: StageId): { shortName: string; name: string } {
    const disciplines = this.disciplinesByStage(stageId);
    return {
      shortName: disciplines.map((d) => d.shortName).join(', '),
      name: disciplines.length === 1 ? disciplines[0]!.name : '',
    };
  }

  disciplineIdsByStage(stageId: StageId): DisciplineId[] {
    return this.stageById(stageId).disciplineIds;
  }

  entryTypeByDisciplineId(id: DisciplineId): DisciplineEntryType {
    return this.disciplineById(id).entryType;
  }

  // Stages

  /** Per discipline its current stage; a shared stage once, in the order its disciplines were first met. */
  private currentStages(stages: Stage[]): Stage[] {
    const kept = new Map<DisciplineId, Stage>();
    for (const stage of stages) {
      for (const disciplineId of stage.disciplineIds ?? []) {
        const held = kept.get(disciplineId);
        if (!held || stage.order > held.order) kept.set(disciplineId, stage);
      }
    }
    return distinct(kept.values());
  }

  runningStagesByTournament(
    tournamentId: TournamentId,
    options: RunningStagesOptions = {},
  ): Stage[] {
    const candidates = this.stagesByTournament(tournamentId).filter(
      (s) => s.state !== 'cancelled' && (options.includePlanned || s.state !== 'planned'),
    );
    const current = this.currentStages(candidates);
    if (options.excludeFinishedDisciplines)
      return current.filter((s) => !this.isStageOfFinishedDisciplines(s));
    if (options.finishedDisciplinesLast) {
      const finished = current.filter((s) => this.isStageOfFinishedDisciplines(s));
      return [...current.filter((s) => !finished.includes(s)), ...finished];
    }
    return current;
  }

  isStageOfFinishedDisciplines(stage: Stage): boolean {
    return (stage.disciplineIds ?? []).every(
      (id) => this.disciplineOrNullById(id)?.finished === true,
    );
  }

  plannedStagesByTournament(tournamentId: TournamentId): Stage[] {
    return this.currentStages(
      this.stagesByTournament(tournamentId).filter((s) => s.state === 'planned'),
    );
  }

  stageOrNullById(id: StageId): Stage | undefined {
    return this.db.stages.findById(id);
  }

  stageById(id: StageId): Stage {
    return found(this.stageOrNullById(id), 'Stage', id);
  }

  stagesByTournament(tournamentId: TournamentId): Stage[] {
    return this.db.stages.findByTournament(tournamentId);
  }

  stagesByDiscipline(disciplineId: DisciplineId): Stage[] {
    return this.db.stages.findByDiscipline(disciplineId);
  }

  stagesByDisciplines(disciplineIds: DisciplineId[]): Stage[] {
    return this.db.stages.findByDisciplines(disciplineIds);
  }

  stageIdsByEntryId(entryId: EntryId): StageId[] {
    return this.db.entries.findStageIdsByEntryId(entryId);
  }

  latestStageOrNullByDiscipline(disciplineId: DisciplineId): Stage | undefined {
    return this.db.stages.findLatestByDiscipline(disciplineId);
  }

  latestStageByDiscipline(
    disciplineId: DisciplineId,
    options: { includeCancelled?: boolean } = {},
  ): Stage {
    const stage = this.db.stages.findLatestByDiscipline(disciplineId, options);
    if (!stage) throw new Error(`No stage found for discipline ${disciplineId}`);
    return stage;
  }

  previousStageOrNull(stageId: StageId): Stage | null {
    const stage = this.stageById(stageId);
    if (stage.order === 0) return null;
    return this.db.stages.findOneBeforeThisOrder(stage.disciplineIds, stage.order) ?? null;
  }

  readyStages(tournamentId: TournamentId): Stage[] {
    return this.db.stages.findReadyByTournament(tournamentId);
  }

  standingsConfigByStage(stageId: StageId): Stage['standingsConfig'] {
    return this.stageById(stageId).standingsConfig;
  }

  // Groups

  groupOrNullById(id: GroupId): Group | undefined {
    return this.db.groups.findById(id);
  }

  groupById(id: GroupId): Group {
    return found(this.groupOrNullById(id), 'Group', id);
  }

  groupsByTournament(tournamentId: TournamentId): Group[] {
    return this.db.groups.findAll(tournamentId);
  }

  /** The groups of the disciplines' stages, latest stage first, each stage's groups by order. */
  groupsByDisciplines(disciplineIds: DisciplineId[]): Group[] {
    return [...this.stagesByDisciplines(disciplineIds)]
      .reverse()
      .flatMap((s) => this.groupsByStage(s._id));
  }

  groupsByStage(stageId: StageId): Group[] {
    return this.db.groups.findByStage(stageId);
  }

  groupIdsByEntryId(entryId: EntryId): GroupId[] {
    return this.db.entries.findGroupIdsByEntryId(entryId);
  }

  allGroupsEmpty(disciplineId: DisciplineId): boolean {
    return this.db.entries.allGroupsEmpty(disciplineId);
  }

  // Pre-registrations

  preRegistrationById(id: string): PreRegistration | null {
    return this.db.preRegistrations.findById(id);
  }

  preRegistrations(tournamentId: TournamentId): PreRegistration[] {
    return this.db.preRegistrations.findByTournament(tournamentId);
  }

  preRegistrationsByDiscipline(disciplineId: DisciplineId): PreRegistration[] {
    return this.db.preRegistrations.findByDiscipline(disciplineId);
  }

  preRegistrationEntryIdsByDiscipline(disciplineId: DisciplineId): EntryId[] {
    return this.preRegistrationsByDiscipline(disciplineId).map((p) => p.entryId);
  }

  preRegistrationEntriesByDiscipline(disciplineId: DisciplineId): Entry[] {
    return this.entriesByIds(this.preRegistrationEntryIdsByDiscipline(disciplineId));
  }

  preRegistrationEntriesByTournament(tournamentId: TournamentId): Entry[] {
    return this.entriesByIds(this.preRegistrations(tournamentId).map((p) => p.entryId));
  }

  preRegisteredPlayersByDiscipline(disciplineId: DisciplineId): EntryId[] {
    return this.preRegistrationEntriesByDiscipline(disciplineId).flatMap((entry) =>
      this.playerIdsOfEntry(entry),
    );
  }

  preRegisteredPlayerIdsByTournament(tournamentId: TournamentId): EntryId[] {
    return this.db.preRegistrations
      .findPlayerIdsByTournamentId(tournamentId)
      .filter((id) => id !== NO_PARTNER_ID);
  }

  preRegisteredPlayerByTournament(tournamentId: TournamentId): Entry[] {
    return this.db.entries.findPlayersByIds(this.preRegisteredPlayerIdsByTournament(tournamentId));
  }

  preRegistrationsByPlayerId(tournamentId: TournamentId, playerId: EntryId): PreRegistration[] {
    return this.db.preRegistrations.findByPlayerId(tournamentId, playerId);
  }

  preRegistrationsByDisciplineAndEntryId(
    disciplineId: DisciplineId,
    entryId: EntryId,
  ): PreRegistration | undefined {
    return this.db.preRegistrations.findByDisciplineAndEntryId(disciplineId, entryId);
  }

  preRegistrationsByEntryId(tournamentId: TournamentId, entryId: EntryId): PreRegistration[] {
    return this.db.preRegistrations.findByEntryId(tournamentId, entryId);
  }

  preRegistrationByEntryIdAndDiscipline(
    tournamentId: TournamentId,
    entryId: EntryId,
    disciplineId: DisciplineId,
  ): PreRegistration | undefined {
    return this.db.preRegistrations.findByEntryIdAndDiscipline(tournamentId, entryId, disciplineId);
  }

  private isCheckedInFor(tournamentId: TournamentId, preRegistration: PreRegistration): boolean {
    const { entryId, disciplineId, playerIds } = preRegistration;
    return (
      this.db.entries.hasAssignment(tournamentId, entryId, disciplineId) ||
      (playerIds ?? []).some((p) =>
        this.db.entries.hasPlayerAssignment(tournamentId, p, disciplineId),
      )
    );
  }

  entryIdsWithCompletedPreRegistrations(tournamentId: TournamentId): Set<EntryId> {
    const checkedIn = this.db.entries.findPlayerIdsByTournamentId(tournamentId);
    const result = new Set(checkedIn);
    for (const playerId of checkedIn) {
      for (const preRegistration of this.preRegistrationsByPlayerId(tournamentId, playerId)) {
        if (this.isCheckedInFor(tournamentId, preRegistration)) result.add(preRegistration.entryId);
        else result.delete(playerId);
      }
    }
    return result;
  }

  openPreRegistrationsByPlayerId(tournamentId: TournamentId, playerId: EntryId): PreRegistration[] {
    return this.preRegistrationsByPlayerId(tournamentId, playerId).filter(
      (p) =>
        !this.db.entries.hasPlayerAssignment(tournamentId, playerId, p.disciplineId) &&
        !this.isCheckedInFor(tournamentId, p),
    );
  }

  numberOfPreRegistrationEntriesByDiscipline(disciplineId: DisciplineId): number {
    return this.db.preRegistrations.countByDiscipline(disciplineId);
  }

  numberOfPreRegistrationPlayersByDiscipline(disciplineId: DisciplineId): number {
    return this.db.preRegistrations.countPlayersByDiscipline(disciplineId);
  }

  numberOfPreRegisteredTeamsByDiscipline(disciplineId: DisciplineId): number {
    return this.db.preRegistrations.countTeamsByDiscipline(disciplineId);
  }

  simpleNumberOfPreRegisteredPlayers(tournamentId: TournamentId): number {
    return this.db.preRegistrations.countPlayersByTournamentId(tournamentId);
  }

  private preRegistrationCount(
    tournamentId: TournamentId,
    count: (did: DisciplineId) => number,
  ): PreRegistrationCount {
    let num = 0;
    let waitingList = 0;
    for (const discipline of this.disciplinesByTournament(tournamentId)) {
      const n = count(discipline._id);
      const limit = discipline.preRegistrationLimit;
      if (limit !== undefined && limit !== null && n > limit) {
        num += limit;
        waitingList += n - limit;
      } else num += n;
    }
    return { num, waitingList, total: num + waitingList };
  }

  numberOfPreRegisteredPlayers(tournamentId: TournamentId): PreRegistrationCount {
    return this.preRegistrationCount(tournamentId, (did) =>
      this.numberOfPreRegistrationPlayersByDiscipline(did),
    );
  }

  numberOfPreRegisteredTeams(tournamentId: TournamentId): PreRegistrationCount {
    return this.preRegistrationCount(tournamentId, (did) =>
      this.numberOfPreRegisteredTeamsByDiscipline(did),
    );
  }

  // Entries

  entryOrNullById(id: EntryId): Entry | undefined {
    return this.db.entries.findById(id);
  }

  entryById(id: EntryId): Entry {
    return found(this.entryOrNullById(id), 'Entry', id);
  }

  entriesByIds(ids: readonly EntryId[]): Entry[] {
    return this.db.entries.findByIds(ids);
  }

  entryIdsByDiscipline(disciplineId: DisciplineId, options?: DeactivationOption): EntryId[] {
    return this.db.entries.findIdsByDiscipline(disciplineId, options);
  }

  entriesByDiscipline(disciplineId: DisciplineId, options?: DeactivationOption): Entry[] {
    return this.entriesByIds(this.entryIdsByDiscipline(disciplineId, options));
  }

  entriesByDisciplines(disciplineIds: DisciplineId[], options?: DeactivationOption): Entry[] {
    return this.entriesByIds(this.db.entries.findIdsByDisciplines(disciplineIds, options));
  }

  entryIdsByDisciplineAndStage(
    disciplineId: DisciplineId,
    stageId: StageId,
    options?: DeactivationOption,
  ): EntryId[] {
    return this.db.entries.findIdsByDisciplineAndStage(disciplineId, stageId, options);
  }

  /** The entries of the discipline's first stage, the stage's other disciplines included. */
  entriesOfFirstStage(disciplineId: DisciplineId, options: DeactivationOption = {}): EntryId[] {
    const first = this.stagesByDiscipline(disciplineId)[0];
    if (!first) return this.entryIdsByDiscipline(disciplineId, options);
    return this.db.entries
      .findAssignmentsByDisciplines(first.disciplineIds, options)
      .filter((r) => r.stageId === first._id)
      .map((r) => r.entryId);
  }

  entriesGroupedByDisciplines(tournamentId: TournamentId): DisciplineEntries[] {
    const disciplines = this.disciplinesByTournament(tournamentId);
    const started = new Set(['running', 'group-creation', 'finished']);
    const marked = new Set(
      disciplines
        .filter((d) => started.has(this.latestStageOrNullByDiscipline(d._id)?.state ?? ''))
        .map((d) => d._id),
    );
    const remaining =
      marked.size === disciplines.length
        ? disciplines
        : disciplines.filter((d) => !marked.has(d._id));
    return remaining.map((d) => ({
      disciplineId: d._id,
      entryIds: this.entriesOfFirstStage(d._id),
    }));
  }

  /** The group's relations, without entries deactivated in a discipline of the group unless asked. */
  entryAssignmentsByGroup(groupId: GroupId, options: DeactivationOption = {}): EntryRelation[] {
    const group = this.groupById(groupId);
    const relations = this.db.entries.findAssignmentsByGroup(groupId);
    if (options.includeDeactivated) return relations;
    const deactivated = new Set(this.deactivatedEntryIdsByDiscipline(group.disciplineIds ?? []));
    return relations.filter((r) => !deactivated.has(r.entryId));
  }

  entryIdsByGroup(groupId: GroupId, options?: DeactivationOption): EntryId[] {
    return this.entryAssignmentsByGroup(groupId, options).map((r) => r.entryId);
  }

  entriesByGroup(groupId: GroupId, options?: DeactivationOption): Entry[] {
    return this.entriesByIds(this.entryIdsByGroup(groupId, options));
  }

  deactivatedEntryIdsByDiscipline(disciplineIds: DisciplineId[]): EntryId[] {
    return this.db.entries.findDeactivatedEntryIdsByDiscipline(disciplineIds);
  }

  pausedEntryIdsByGroup(groupId: GroupId): EntryId[] {
    return this.db.entries.findPausedIdsByGroup(groupId);
  }

  entriesByTournament(tournamentId: TournamentId): Entry[] {
    return this.entriesByIds(this.db.entries.findEntryIdsByTournamentId(tournamentId));
  }

  allPlayersAndTeams(_tournamentId: TournamentId): Entry[] {
    return this.db.entries.findAll();
  }

  entriesWithoutGroup(disciplineIds: DisciplineId[]): EntryId[] {
    return this.db.entries.findIdsWithoutGroup(disciplineIds);
  }

  simpleEntriesByTournament(_tournamentId: TournamentId): SimpleEntry[] {
    return this.db.entries.findAll().map((e) => this.convertEntryToSimple(e));
  }

  simpleEntryById(id: EntryId | null | undefined): SimpleEntry | null {
    if (!id) return null;
    return this.convertEntryToSimple(this.entryById(id));
  }

  convertEntryToSimple(entry: Entry): SimpleEntry {
    if (entry.type !== 'team') return this.convertPlayerToSimple(entry);
    // Members keep the order chosen for the team.
    const members = entry.players
      .filter(isPresent)
      .map((id) => this.entryOrNullById(id))
      .filter(
        (member): member is Entry => member?.type === 'player' || member?.type === 'player_name',
      );
    const parts = members.map((member) => this.convertPlayerToSimple(member));
    return {
      _id: entry._id,
      name: parts.map((p) => p.name).join(' / '),
      entries: parts.map(({ _id, name }) => ({ _id, name })),
    };
  }

  convertPlayerToSimple(entry: Entry): SimpleEntry {
    const name =
      entry.type === 'player'
        ? `${entry.firstName} ${entry.lastName}`
        : entry.type === 'pre-registration-no-partner'
          ? 'N.N.'
          : String((entry as { name?: unknown }).name ?? '');
    return { _id: entry._id, name, entries: [{ _id: entry._id, name }] };
  }

  // Counts and limits

  numberOfEntriesInDiscipline(disciplineId: DisciplineId): number {
    return this.db.entries.countByDiscipline(disciplineId);
  }

  numberOfEntriesInFirstStage(disciplineId: DisciplineId): number {
    const first = this.stagesByDiscipline(disciplineId)[0];
    return first
      ? this.db.entries.countByDisciplineAndStage(disciplineId, first._id)
      : this.numberOfEntriesInDiscipline(disciplineId);
  }

  numberOfTeamsByDiscipline(disciplineId: DisciplineId): number {
    return this.db.entries.countTeamsByDiscipline(disciplineId);
  }

  numberOfTeams(tournamentId: TournamentId): number {
    return this.disciplinesByTournament(tournamentId).reduce(
      (sum, d) => sum + this.numberOfTeamsByDiscipline(d._id),
      0,
    );
  }

  numberOfPlayersByDiscipline(disciplineId: DisciplineId): number {
    return this.db.entries.countPlayersByDiscipline(disciplineId);
  }

  numberOfEntriesByEntryType(disciplineId: DisciplineId, entryType: DisciplineEntryType): number {
    return entryType === 'single' || entryType === 'monster_dyp'
      ? this.numberOfPlayersByDiscipline(disciplineId)
      : this.numberOfTeamsByDiscipline(disciplineId);
  }

  numberOfCheckedInPlayers(tournamentId: TournamentId): number {
    return this.db.entries.countCheckedInPlayers(tournamentId);
  }

  maxNumberOfEntriesInGroup(disciplineId: DisciplineId): number {
    const perGroup = new Map<GroupId, number>();
    for (const relation of this.db.entries.findAssignmentsByDiscipline(disciplineId)) {
      if (relation.groupId)
        perGroup.set(relation.groupId, (perGroup.get(relation.groupId) ?? 0) + 1);
    }
    return Math.max(...perGroup.values());
  }

  maxNumEliminationTrees(disciplineId: DisciplineId, maximum: number): number {
    const active = this.entryIdsByDiscipline(disciplineId).length;
    return Math.max(Math.min(maximum, Math.floor(active / 3)), 1);
  }

  // Players

  /** A team gives its non-empty members, a single entry itself, a partner placeholder nothing. */
  private playerIdsOfEntry(entry: Entry): EntryId[] {
    switch (entry.type) {
      case 'team':
        return entry.players.filter(isPresent);
      case 'player':
      case 'player_name':
      case 'team_name':
        return [entry._id];
      case 'pre-registration-no-partner':
        return [];
      default:
        return unreachable((entry as Entry).type);
    }
  }

  playerIdsByDiscipline(disciplineId: DisciplineId, options?: DeactivationOption): EntryId[] {
    return this.entriesByDiscipline(disciplineId, options).flatMap((e) => this.playerIdsOfEntry(e));
  }

  playerIdsByDisciplines(disciplineIds: DisciplineId[], options?: DeactivationOption): EntryId[] {
    return disciplineIds.flatMap((did) => this.playerIdsByDiscipline(did, options));
  }

  playersByDiscipline(disciplineId: DisciplineId, options?: DeactivationOption): Entry[] {
    return this.db.entries.findPlayersByIds(this.playerIdsByDiscipline(disciplineId, options));
  }

  playerIdsByTournament(tournamentId: TournamentId): EntryId[] {
    return this.db.entries.findPlayerIdsByTournamentId(tournamentId);
  }

  playersByTournament(tournamentId: TournamentId): Entry[] {
    return this.db.entries.findPlayersByIds(this.playerIdsByTournament(tournamentId));
  }

  teamsByPlayerId(playerId: EntryId): Entry[] {
    return this.db.entries.findTeamsByPlayerId(playerId);
  }

  // Assignments

  assignments(tournamentId: TournamentId): EntryRelation[] {
    return this.db.entries.findAssignmentsByTournament(tournamentId);
  }

  isEntryCheckedIn(
    tournamentId: TournamentId,
    entryId: EntryId,
    disciplineId?: DisciplineId,
  ): boolean {
    return this.db.entries.hasAssignment(tournamentId, entryId, disciplineId);
  }

  isPlayerCheckedIn(
    tournamentId: TournamentId,
    playerId: EntryId,
    disciplineId?: DisciplineId,
  ): boolean {
    return this.db.entries.hasPlayerAssignment(tournamentId, playerId, disciplineId);
  }

  assignmentsByPlayerId(tournamentId: TournamentId, playerId: EntryId): EntryRelation[] {
    return this.db.entries.getAssignmentsByPlayerId(tournamentId, playerId);
  }

  assignmentsByEntryIds(tournamentId: TournamentId, entryIds: readonly EntryId[]): EntryRelation[] {
    return this.db.entries.allAssignmentsByEntryIds(tournamentId, entryIds);
  }

  allAssignmentsByEntryId(tournamentId: TournamentId, entryId: EntryId): EntryRelation[] {
    const entry = this.entryById(entryId);
    const members = entry.type === 'team' ? entry.players.filter(isPresent) : [];
    return this.assignmentsByEntryIds(tournamentId, [entryId, ...members]);
  }

  assignmentsByDiscipline(disciplineId: DisciplineId): EntryRelation[] {
    return this.db.entries.allAssignmentsByDiscipline(disciplineId);
  }

  disciplineAssignmentsByPlayerId(tournamentId: TournamentId, playerId: EntryId): EntryRelation[] {
    return this.db.entries.disciplineAssignmentsByPlayerId(tournamentId, playerId);
  }

  directAssignmentsByEntryId(tournamentId: TournamentId, entryId: EntryId): EntryRelation[] {
    return this.db.entries.directAssignmentsByEntryId(tournamentId, entryId);
  }

  directAssignmentByEntryIdAndDiscipline(
    tournamentId: TournamentId,
    entryId: EntryId,
    disciplineId: DisciplineId,
  ): EntryRelation | undefined {
    return this.db.entries.directAssignmentByEntryIdAndDiscipline(
      tournamentId,
      entryId,
      disciplineId,
    );
  }

  isEntryAssignedToDiscipline(
    tournamentId: TournamentId,
    entryId: EntryId,
    disciplineId: DisciplineId,
  ): boolean {
    return !!this.directAssignmentByEntryIdAndDiscipline(tournamentId, entryId, disciplineId);
  }

  assignmentByEntryAndStageId(entryId: EntryId, stageId: StageId): EntryRelation {
    const relation = this.db.entries.getAssignmentByEntryAndStageId(entryId, stageId);
    if (!relation) throw new Error(`Assignment not found: ${entryId} ${stageId}`);
    return relation;
  }

  // Entry fees

  entryFeePaymentByPlayerAndDiscipline(
    playerId: EntryId,
    disciplineId: DisciplineId,
  ): EntryFeePayment | undefined {
    return this.db.entryFeePayments.findByPlayerAndDiscipline(playerId, disciplineId);
  }

  hasUnPaidDisciplines(tournamentId: TournamentId, playerId: EntryId): boolean {
    const unpaid = (disciplineId: DisciplineId) =>
      this.entryFeePaymentByPlayerAndDiscipline(playerId, disciplineId)?.paid !== true;
    if (this.assignmentsByPlayerId(tournamentId, playerId).some((r) => unpaid(r.disciplineId)))
      return true;
    return this.openPreRegistrationsByPlayerId(tournamentId, playerId).some((p) =>
      unpaid(p.disciplineId),
    );
  }

  // Rounds

  roundOrNullById(id: RoundId): Round | undefined {
    return this.db.rounds.findById(id);
  }

  roundById(id: RoundId): Round {
    return found(this.roundOrNullById(id), 'Round', id);
  }

  roundsByGroup(groupId: GroupId): Round[] {
    return this.db.rounds.findByGroup(groupId);
  }

  roundIdsByGroup(groupId: GroupId): RoundId[] {
    const group = this.groupById(groupId);
    const mode = group.tournamentMode ?? this.stageById(group.stageId).tournamentMode;
    return this.db.rounds.findIdsByGroup(
      groupId,
      this.modeConfig(mode)?.reverseRoundOrder ?? false,
    );
  }

  roundIdsByStage(stageId: StageId): RoundId[][] {
    const stage = this.stageById(stageId);
    const config = this.modeConfig(stage.tournamentMode);
    const reverse = config?.reverseRoundOrder ?? false;
    if (config?.elimination) return this.roundIdsByStageForElimination(stageId, reverse);
    const rounds = this.db.rounds
      .findByStage(stageId)
      .sort((a, b) => b.order - a.order || b.groupOrder - a.groupOrder);
    const levels: RoundId[][] = [];
    for (const round of rounds) (levels[round.index] ??= []).push(round._id);
    const dense = Array.from(levels, (ids) => ids ?? []);
    return reverse ? dense.reverse() : dense;
  }

  /** Round levels by distance from each group's last round: farthest first, the finals last. */
  roundIdsByStageForElimination(stageId: StageId, reverse: boolean): RoundId[][] {
    const rounds = this.db.rounds.findByStage(stageId);
    const highest = new Map<GroupId, number>();
    for (const round of rounds)
      highest.set(round.groupId, Math.max(highest.get(round.groupId) ?? 0, round.index));
    const keyed = rounds
      .map((round) => ({ round, key: highest.get(round.groupId)! - round.index }))
      .sort((a, b) => b.key - a.key || (b.round.groupOrder ?? 0) - (a.round.groupOrder ?? 0));
    const levels: RoundId[][] = [];
    let lastKey: number | undefined;
    for (const { round, key } of keyed) {
      if (key !== lastKey) levels.push([]);
      levels[levels.length - 1]!.push(round._id);
      lastKey = key;
    }
    return reverse ? levels.reverse() : levels;
  }

  currentRoundNumberByGroup(groupId: GroupId): number {
    const roundId = this.db.matches.getRunningRoundIdByGroup(groupId);
    const round =
      (roundId ? this.roundOrNullById(roundId) : undefined) ??
      this.db.rounds.findLastByGroup(groupId);
    return round ? round.index + 1 : 0;
  }

  lastRoundNumberByGroup(groupId: GroupId): number {
    const rounds = this.roundsByGroup(groupId);
    const played = rounds.length ? Math.max(...rounds.map((r) => r.index)) + 1 : 0;
    return Math.max(played, Number(this.groupOptions(groupId)['numRoundsPlanned'] ?? 0));
  }

  maxPlannedRoundsByGroup(groupId: GroupId): number {
    return Number(this.groupOptions(groupId)['maxPlannedRounds'] ?? 20);
  }

  minPlannedRoundsByGroup(groupId: GroupId): number {
    return Number(this.groupOptions(groupId)['minPlannedRounds'] || 1);
  }

  // Matches

  matchOrNullById(id: MatchId): Match | undefined {
    return this.db.matches.findById(id);
  }

  matchById(id: MatchId): Match {
    return found(this.matchOrNullById(id), 'Match', id);
  }

  matchesByIds(ids: MatchId[]): Match[] {
    return this.db.matches.findByIds(ids);
  }

  matchesByRound(roundId: RoundId): Match[] {
    return this.db.matches.findByRound(roundId);
  }

  matchesByGroup(groupId: GroupId): Match[] {
    return this.db.matches.findByGroup(groupId);
  }

  matchesByStage(stageId: StageId): Match[] {
    return this.db.matches.findByStage(stageId);
  }

  matchesByDiscipline(disciplineId: DisciplineId): Match[] {
    return this.db.matches.findByStages(this.stagesByDiscipline(disciplineId).map((s) => s._id));
  }

  matchesByEntry(entryId: EntryId): Match[] {
    return this.db.matches.findByEntry(entryId);
  }

  /** With `normalizeEntries`, each match is turned so that the entry plays on the requested side. */
  matchesByEntryAndStage(
    entryIds: EntryId[],
    stageId: StageId,
    options: { normalizeEntries?: 'left' | 'right' } = {},
  ): Match[] {
    const matches = this.db.matches.findByEntryAndStage(entryIds, stageId);
    const side = options.normalizeEntries;
    if (!side) return matches;
    return matches.map((match) => {
      const looked = side === 'left' ? match.entries[match.entries.length - 1] : match.entries[0];
      return sidePlaysFor(looked ?? null, entryIds) ? turned(match) : match;
    });
  }

  runningAndPlannedMatchesByEntry(entryId: EntryId): Match[] {
    return this.db.matches.getRunningAndPlannedByEntryId(entryId);
  }

  lastMatchStartDateByGroup(groupId: GroupId): Date {
    return this.db.matches.lastMatchStartDateByGroup(groupId);
  }

  allPreviousMatches(tournamentId: TournamentId): Match[] {
    return this.db.matches.findPlayedByTournament(tournamentId);
  }

  nextMatchByGroup(groupId: GroupId): Match | undefined {
    return this.db.matches.findOpenByGroup(groupId).find((m) => this.checkIfMatchCanBePlayed(m));
  }

  checkIfMatchCanBePlayed(match: Match): boolean {
    return (
      !this.db.entries.isPaused(match.entryIds) &&
      !this.db.activeMatches.hasSomeEntryAnActiveMatch(match.entryIds)
    );
  }

  nextMatchesByGroup(groupId: GroupId, options: NextMatchesOptions = {}): Match[] {
    return this.db.matches.nextMatchesByGroup(groupId, options);
  }

  allNextMatches(tournamentId: TournamentId, options: NextMatchesOptions = {}): Match[] {
    const groupIds = this.groupOrderByLastCourtAssignment(
      this.groupsByTournament(tournamentId).map((g) => g._id),
      0,
    );
    const limit = options.limit ?? 0;
    const perGroup = limit > 0 ? Math.ceil(limit / groupIds.length) : 0;
    const lists = groupIds.map((id) =>
      this.nextMatchesByGroup(id, { includePlanned: options.includePlanned, limit: perGroup }),
    );
    const all = interleave(lists);
    return limit > 0 ? all.slice(0, limit) : all;
  }

  /** Running groups, least recently started first; equal dates keep a fixed rotation. */
  groupOrderByLastCourtAssignment(groupIds: GroupId[], offset: number): GroupId[] {
    const n = groupIds.length;
    if (n < 2) return groupIds.filter((id) => this.groupOrNullById(id)?.state === 'running');
    const keyed: { id: GroupId; date: number; tie: number }[] = [];
    groupIds.forEach((id, i) => {
      if (this.groupById(id).state !== 'running') return;
      keyed.push({
        id,
        date: this.lastMatchStartDateByGroup(id).getTime(),
        tie: (i - n - offset) % n,
      });
    });
    return keyed.sort((a, b) => a.date - b.date || b.tie - a.tie).map((k) => k.id);
  }

  nextMatchesByCourt(
    tournamentId: TournamentId,
    courtId: CourtId,
    options: { includeBlocked?: boolean } = {},
  ): Match[] {
    const assignment = this.courtAssignmentById(tournamentId, courtId);
    if (!assignment) return [];
    const groupIds = this.groupOrderByLastCourtAssignment(assignment.groupIds ?? [], 0);
    const lists = groupIds.map((id) =>
      options.includeBlocked
        ? this.db.matches.findUnplayedByGroup(id)
        : this.db.matches.findOpenByGroup(id),
    );
    const candidates = interleave(lists).filter((match) => {
      const ids = match.entries
        .flatMap((side) => (Array.isArray(side) ? side : [side]))
        .filter(isPresent);
      return !this.db.entries.isPaused(ids) && !this.db.activeMatches.isSomeEntryPlaying(ids);
    });
    const onCourt = this.courtsByTournament(tournamentId).flatMap(
      (court) => this.db.activeMatches.findByCourtId(tournamentId, court._id)?.matchId ?? [],
    );
    const placed = onCourt.flatMap((id) => candidates.filter((m) => m._id === id));
    return [...placed, ...candidates.filter((m) => !onCourt.includes(m._id))];
  }

  // Standings

  standingsByGroup(
    groupId: GroupId,
    options: { includeDeactivated?: boolean; includePaused?: boolean } = {},
  ): StandingsRow[] {
    const group = this.groupById(groupId);
    let rows = this.db.standings.findByGroup(groupId);
    if (!options.includeDeactivated) {
      const deactivated = new Set(this.deactivatedEntryIdsByDiscipline(group.disciplineIds ?? []));
      rows = rows.filter((row) => !deactivated.has(row.entryId));
    }
    if (options.includePaused === false) rows = rows.filter((row) => !row.paused);
    return rows;
  }

  standingsByStage(stageId: StageId): StandingsRow[][] {
    return this.groupsByStage(stageId).map((g) => this.db.standings.findByGroup(g._id));
  }

  standingsEntryInStage(entryId: EntryId, stageId: StageId): StandingsRow | undefined {
    return this.db.standings.findByEntryAndStage(entryId, stageId);
  }

  standingsByStageGrouped(
    stageId: StageId,
    options: { disciplineId?: DisciplineId; groupId?: GroupId } = {},
  ): Map<GroupId, StandingsRow[]> {
    const grouped = new Map<GroupId, StandingsRow[]>();
    for (const group of this.groupsByStage(stageId)) {
      if (options.groupId && group._id !== options.groupId) continue;
      const rows = this.db.standings
        .findByGroup(group._id)
        .filter(
          (row) =>
            row.deactivated !== true &&
            (!options.disciplineId || row.disciplineId === options.disciplineId),
        );
      if (rows.length) grouped.set(group._id, rows);
    }
    return grouped;
  }

  // Courts and active matches

  courtsByTournament(tournamentId: TournamentId): Court[] {
    return this.db.courts.findAll(tournamentId);
  }

  courtById(id: CourtId): Court | undefined {
    return this.db.courts.findById(id);
  }

  courtsByIds(ids: CourtId[]): Court[] {
    return this.db.courts.findByIds(ids);
  }

  courtIdsByTournament(
    tournamentId: TournamentId,
    options: { includeDeactivated?: boolean } = {},
  ): CourtId[] {
    const courts = this.courtsByTournament(tournamentId);
    if (options.includeDeactivated) return courts.map((c) => c._id);
    return courts
      .filter(
        (court) =>
          this.courtAssignmentById(tournamentId, court._id)?.active ||
          !!this.db.activeMatches.findByCourtId(tournamentId, court._id)?.matchId,
      )
      .map((c) => c._id);
  }

  courtAssignmentsByTournament(tournamentId: TournamentId): Map<CourtId, CourtAssignment> {
    return new Map(this.db.courts.findAllAssignments(tournamentId).map((a) => [a.courtId, a]));
  }

  courtAssignmentById(tournamentId: TournamentId, courtId: CourtId): CourtAssignment | undefined {
    return this.db.courts.getAssignmentByCourtId(tournamentId, courtId);
  }

  courtAssignmentsByDisciplines(disciplineIds: DisciplineId[]): CourtAssignment[] {
    return this.db.courts.findAssignmentsByDisciplineIds(disciplineIds);
  }

  getCourtAssignmentsByGroup(groupId: GroupId): CourtAssignment[] {
    return this.db.courts.findAssignmentsByGroupId(groupId);
  }

  activeMatchesByTournament(tournamentId: TournamentId): ActiveMatch[] {
    return this.db.activeMatches.findAll(tournamentId);
  }

  activeMatchByCourt(tournamentId: TournamentId, courtId: CourtId): ActiveMatch | undefined {
    return this.db.activeMatches.findByCourtId(tournamentId, courtId);
  }

  activeMatchByMatchId(matchId: MatchId): ActiveMatch[] {
    return this.db.activeMatches.findByMatchId(matchId);
  }

  activeMatchesByEntry(entryId: EntryId): ActiveMatch[] {
    return this.db.activeMatches.findByEntryId(entryId);
  }

  activeMatchesByEntryAndStage(entryId: EntryId, stageId: StageId): ActiveMatch[] {
    return this.db.activeMatches.findByEntryAndStage(entryId, stageId);
  }

  unannouncedActiveMatches(tournamentId: TournamentId): ActiveMatch[] {
    return this.db.activeMatches.findUnannounced(tournamentId);
  }

  // Reannouncements

  reannouncementsByTournament(tournamentId: TournamentId): Reannouncement[] {
    return this.db.reannouncements.findAll(tournamentId);
  }

  reannouncementsByMatch(matchId: MatchId): Reannouncement[] {
    return this.db.reannouncements.findByMatchId(matchId);
  }
}

import {
  isTournamentMode,
  TOURNAMENT_MODE_CONFIGS,
  type TournamentModeConfig,
} from '../../modes/core';
import type {
  ActiveMatch,
  Court,
  CourtAssignment,
  CourtId,
  Discipline,
  DisciplineEntryType,
  DisciplineId,
  EntryId,
  Group,
  GroupId,
  Match,
  MatchId,
  MatchSide,
  Reannouncement,
  Stage,
  StageId,
  Tournament,
  TournamentId,
  TournamentState,
} from '../records/entities';
import { distinct } from '../repositories/change-feed';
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

export const isPresent = <T>(value: T | null | undefined): value is T =>
  value !== null && value !== undefined && value !== '';

export function found<T>(value: T | null | undefined, kind: string, id: unknown): T {
  if (value === null || value === undefined) throw new Error(`${kind} not found: ${id}`);
  return value;
}

/** First items of every list, then the second ones, and so on. */
export function interleave<T>(lists: T[][]): T[] {
  const result: T[] = [];
  const longest = Math.max(0, ...lists.map((list) => list.length));
  for (let i = 0; i < longest; i++)
    for (const list of lists) if (i < list.length) result.push(list[i]!);
  return result;
}

export function sidePlaysFor(side: MatchSide, ids: readonly EntryId[]): boolean {
  if (!isPresent(side)) return false;
  return Array.isArray(side)
    ? side.some((member) => isPresent(member) && ids.includes(member))
    : ids.includes(side);
}

/** The match seen from the other side: sides, ids, confirmations, points and set scores turned. */
export function turned(match: Match): Match {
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

/**
 * The queries about the tournament's structure: the tournament, its disciplines, stages and
 * groups, courts and reannouncements.
 */
export abstract class TournamentStructureQueries {
  constructor(readonly db: TournamentDatabase) {}

  protected modeConfig(mode: string | undefined): TournamentModeConfig | undefined {
    return mode && isTournamentMode(mode) ? TOURNAMENT_MODE_CONFIGS[mode] : undefined;
  }

  protected groupOptions(groupId: GroupId): Record<string, unknown> {
    const group = this.groupById(groupId);
    const stage = this.stageOrNullById(group.stageId);
    return { ...stage?.options, ...group.options };
  }

  // Tournament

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

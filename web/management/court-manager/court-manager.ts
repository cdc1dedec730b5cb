import { Logger } from '../../shell/logging';
import type {
  ActiveMatch,
  Court,
  CourtAssignment,
  CourtId,
  DisciplineId,
  GroupId,
  Match,
  MatchId,
  PartialRecord,
  StageId,
  TournamentId,
} from '../../store/records/entities';
import { courtAssignmentId, generateId } from '../../store/records/ids';
import type { TournamentReader } from '../../store/reader/tournament-reader';
import type { TournamentWriter } from '../../store/writer/tournament-writer';
import type { ManagerPersistence } from '../group-manager/group-manager';
import { StageManager } from '../stage-manager/stage-manager';


/**
 * Keeps the courts, what they serve and which match is on which court. Called only from inside
 * the tournament manager's locked operations; every step reads the collections afresh, so later
 * courts of one run see the placements made before them.
 */
export class CourtManager {
  private readonly logger = Logger.get('CourtManager');

  constructor(private readonly persistence: ManagerPersistence) {}

  private get reader(): TournamentReader {
    return this.persistence.reader;
  }

  private get writer(): TournamentWriter {
    return this.persistence.writer;
  }

  /** Numbered after the offset, or after the existing courts when no offset (or 0) is given. */
  async addCourts(tournamentId: TournamentId, count: number, offset?: number): Promise<void> {
    const first = offset || this.reader.courtsByTournament(tournamentId).length;
    const courts: Court[] = [];
    for (let n = first + 1; n <= first + count; n++) courts.push({ _id: generateId(), number: n, name: String(n) });
    await this.writer.addCourts(courts);
  }

  async removeCourts(courtIds: CourtId[]): Promise<void> {
    await this.writer.removeCourts(courtIds);
  }

  async saveCourts(courts: PartialRecord<Court>[]): Promise<void> {
    await this.writer.saveCourts(courts);
  }

  /** Courts up to the count, every one serving all disciplines with the groups of their latest stages. */
  async ensureCourts(tournamentId: TournamentId, count: number): Promise<void> {
    const existing = this.reader.courtsByTournament(tournamentId).length;
    if (existing < count) await this.addCourts(tournamentId, count - existing);
    const disciplineIds = this.reader.disciplinesByTournament(tournamentId).map((d) => d._id);
    const groupIds = disciplineIds.flatMap((id) => {
      const stage = this.reader.latestStageOrNullByDiscipline(id);
      return stage ? this.reader.groupsByStage(stage._id).map((g) => g._id) : [];
    });
    const assignments = this.reader.courtsByTournament(tournamentId).map(
      (court): CourtAssignment => ({
        _id: courtAssignmentId(court._id, tournamentId),
        tournamentId,
        courtId: court._id,
        disciplineIds,
        active: true,
        groupIds,
      }),
    );
    await this.writer.saveCourtAssignments(assignments);
  }

  /** Lets every court serve the groups of a stage that has just started, in place of its disciplines' older groups. */
  async moveCourtsToStage(stageId: StageId): Promise<void> {
    const stage = this.reader.stageById(stageId);
    const tournamentId = stage.tournamentId;
    const assignments = this.reader.courtAssignmentsByTournament(tournamentId);
    const replaced = new Set(this.reader.groupsByDisciplines(stage.disciplineIds).map((g) => g._id));
    const stageGroupIds = this.reader.groupsByStage(stageId).map((g) => g._id);
    const records = this.reader.courtsByTournament(tournamentId).map((court): CourtAssignment => {
      const current = assignments.get(court._id);
      const kept = (current?.groupIds ?? []).filter((id) => !replaced.has(id));
      const disciplineIds = current?.disciplineIds ?? [];
      return {
        _id: current?._id ?? courtAssignmentId(court._id, tournamentId),
        tournamentId,
        courtId: court._id,
        groupIds: [...kept, ...stageGroupIds.filter((id) => !kept.includes(id))],
        disciplineIds: [...disciplineIds, ...stage.disciplineIds.filter((id) => !disciplineIds.includes(id))],
        active: current?.active ?? true,
      };
    });
    await this.unassignMatchesFromDisciplines(stage.disciplineIds);
    if (records.length) await this.writer.saveCourtAssignments(records);
  }

  /** After assignments were saved: unannounced matches of groups a court no longer serves leave it. */
  async applyCourtAssignments(assignments: CourtAssignment[]): Promise<void> {
    const courts: CourtId[] = [];
    const matches: MatchId[] = [];
    for (const assignment of assignments) {
      const active = this.reader.activeMatchByCourt(assignment.tournamentId, assignment.courtId);
      if (!active || active.announced) continue;
      if (assignment.active && assignment.groupIds.includes(active.groupId)) continue;
      courts.push(active.courtId);
      matches.push(active.matchId);
    }
    if (courts.length === 0) return;
    await this.writer.removeActiveMatches(courts);
    await this.writer.unplanMatches(matches);
  }

  async unassignMatchesFromDisciplines(disciplineIds: DisciplineId[]): Promise<void> {
    await this.writer.removeActiveMatchesFromDisciplines(disciplineIds);
  }

  /** Automatic court assignment; returns the courts still free, in number order. */
  async assignMatches(tournamentId: TournamentId): Promise<Court[]> {
    const announce = this.isAutomaticAnnouncement(tournamentId);
    await this.freeCourts(tournamentId);
    const free = this.reader
      .courtsByTournament(tournamentId)
      .filter((court) => !this.reader.activeMatchByCourt(tournamentId, court._id));
    const exhausted = new Set<GroupId>();
    const stillFree: Court[] = [];
    for (const [rotation, court] of free.entries()) {
      const matchId = await this.findNextMatchForCourt(tournamentId, court._id, rotation, exhausted);
      if (matchId) await this.writer.addActiveMatch(court._id, matchId, announce);
      else stillFree.push(court);
    }
    return stillFree;
  }

  /** Places a match by hand; a match already on another court swaps with a busy target court. */
  async assignMatch(tournamentId: TournamentId, matchId: MatchId, courtId: CourtId): Promise<void> {
    const announce = this.isAutomaticAnnouncement(tournamentId);
    const current = this.reader.activeMatchByMatchId(matchId);
    const target = this.reader.activeMatchByCourt(tournamentId, courtId);
    if (current[0] && target) {
      await this.swapMatches(tournamentId, current[0].courtId, courtId);
      return;
    }
    if (target) await this.sendBack(tournamentId, target);
    for (const active of current) await this.sendBack(tournamentId, active);
    await this.writer.addActiveMatch(courtId, matchId, announce);
  }

  /** Each match goes to the other court with its announced flag; announced ones get a new start time. */
  async swapMatches(tournamentId: TournamentId, courtA: CourtId, courtB: CourtId): Promise<void> {
    const a = this.reader.activeMatchByCourt(tournamentId, courtA);
    const b = this.reader.activeMatchByCourt(tournamentId, courtB);
    if (!a || !b) return;
    await this.writer.removeActiveMatch(tournamentId, courtA);
    await this.writer.removeActiveMatch(tournamentId, courtB);
    await this.writer.addActiveMatch(courtA, b.matchId, b.announced);
    await this.writer.addActiveMatch(courtB, a.matchId, a.announced);
    if (this.isAutomaticAnnouncement(tournamentId)) await this.writer.announceMatches([a.matchId, b.matchId]);
  }

  /** Clears every court whose match is gone or neither running nor planned. */
  async freeCourts(tournamentId: TournamentId): Promise<void> {
    for (const active of this.reader.activeMatchesByTournament(tournamentId)) {
      const state = this.reader.matchOrNullById(active.matchId)?.state;
      if (state !== 'running' && state !== 'planned') await this.removeRunningMatch(tournamentId, active.matchId);
    }
  }

  /** The groups the court serves, in the order its free position in a run tries them. */
  getGroupIdsByCourt(tournamentId: TournamentId, courtId: CourtId, rotation: number): GroupId[] {
    const assignment = this.reader.courtAssignmentById(tournamentId, courtId);
    if (!assignment?.active) return [];
    return this.reader.groupOrderByLastCourtAssignment(assignment.groupIds, rotation);
  }

  /**
   * The first playable open match of the court's groups, pre-drawing where a group has none.
   * A group that yields nothing joins the exhausted set, so one run pre-draws it at most once.
   */
  async findNextMatchForCourt(
    tournamentId: TournamentId,
    courtId: CourtId,
    rotation: number,
    exhausted: Set<GroupId>,
  ): Promise<MatchId | undefined> {
    const groupIds = this.getGroupIdsByCourt(tournamentId, courtId, rotation);
    for (const groupId of groupIds) {
      if (exhausted.has(groupId)) continue;
      const next = this.reader.nextMatchByGroup(groupId);
      if (next) return next._id;
      const drawn = (await this.preDrawMatch(groupId)).find((m) => this.reader.checkIfMatchCanBePlayed(m));
      if (drawn) return drawn._id;
      exhausted.add(groupId);
    }
    if (groupIds.length) this.logger.debug('No match found for court', courtId, 'in groups', groupIds);
    return undefined;
  }

  /** The open matches that a pre-draw for the group created, where its mode draws ahead. */
  async preDrawMatch(groupId: GroupId): Promise<Match[]> {
    const stageId = this.reader.groupById(groupId).stageId;
    const created = await new StageManager(this.persistence, stageId).preDrawMatch(groupId);
    return (created ?? []).filter((m) => m.state === 'open');
  }

  /** Clears each court that holds the match, its reannouncements first. */
  async removeRunningMatch(tournamentId: TournamentId, matchId: MatchId): Promise<void> {
    for (const active of this.reader.activeMatchByMatchId(matchId)) {
      await this.writer.removeActiveMatch(tournamentId, active.courtId);
    }
  }

  private async sendBack(tournamentId: TournamentId, active: ActiveMatch): Promise<void> {
    await this.writer.removeActiveMatch(tournamentId, active.courtId);
    await this.writer.unplanMatches([active.matchId]);
  }

  private isAutomaticAnnouncement(tournamentId: TournamentId): boolean {
    return this.reader.tournamentById(tournamentId).options.matchAnnouncement === 'automatic';
  }
}

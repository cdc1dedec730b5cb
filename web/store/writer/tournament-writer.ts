import * as C from '../changes/changes';
import type { PaymentFlag } from '../changes/changes';
import type {
  BucketAssignment,
  Court,
  CourtAssignment,
  CourtId,
  Discipline,
  DisciplineId,
  Entry,
  EntryId,
  EntryMeta,
  GroupId,
  Match,
  MatchId,
  PartialRecord,
  StageId,
  StandingsRow,
  TournamentId,
} from '../records/entities';
import { preRegistrationId } from '../records/ids';
import { TournamentStructureWriter } from './structure-writer';

export type { IdsToCheck } from './structure-writer';

/** The only write path of an open tournament: checks ids, builds records and emits change records. */
export class TournamentWriter extends TournamentStructureWriter {
  // Entries, assignments, pre-registrations

  async addEntry(entry: Entry): Promise<void> {
    if (this.db.entries.findById(entry._id)) return;
    this.checkTeamPlayersExist([entry]);
    await this.emit(C.ADD_ENTRY.create(entry));
  }

  /** Adds the entries not stored and not met earlier in the list. */
  async addEntries(entries: Entry[]): Promise<void> {
    const met = new Set<EntryId>();
    const fresh = entries.filter((entry) => {
      if (met.has(entry._id) || this.db.entries.findById(entry._id)) return false;
      met.add(entry._id);
      return true;
    });
    if (fresh.length === 0) return;
    this.checkTeamPlayersExist(fresh, entries);
    await this.emit(C.ADD_ENTRIES.create(fresh));
  }

  private requireDisciplineId(disciplineId: DisciplineId | undefined): void {
    if (!disciplineId) throw new Error(`Discipline (${disciplineId}) not found`);
  }

  async addEntriesToDiscipline(
    entries: Entry[],
    tournamentId: TournamentId,
    disciplineId: DisciplineId,
    stageId?: StageId,
    groupId?: GroupId,
    entryMeta?: EntryMeta,
  ): Promise<void> {
    this.requireDisciplineId(disciplineId);
    this.checkIds({ tournamentId, disciplineId, stageId, groupId });
    await this.addEntries(entries);
    const fitting = this.getFittingEntryIds(entries, this.db.disciplines.findById(disciplineId)!);
    if (fitting.length === 0) return;
    const stage = stageId ?? this.db.stages.findByDiscipline(disciplineId)[0]?._id;
    if (!stage) throw new Error(`No stage found for discipline ${disciplineId}`);
    await this.assignEntries(fitting, tournamentId, disciplineId, stage, groupId, false, entryMeta);
  }

  async addEntriesToDisciplinePreRegistration(
    entries: Entry[],
    tournamentId: TournamentId,
    disciplineId: DisciplineId,
    order?: number,
    entryMeta?: EntryMeta,
  ): Promise<void> {
    this.requireDisciplineId(disciplineId);
    this.checkIds({ tournamentId, disciplineId });
    await this.addEntries(entries);
    const fresh = this.getFittingEntryIds(
      entries,
      this.db.disciplines.findById(disciplineId)!,
    ).filter(
      (id) => !this.db.preRegistrations.findById(preRegistrationId(id, tournamentId, disciplineId)),
    );
    if (fresh.length)
      await this.emit(
        C.ADD_PRE_REGISTRATION.create(fresh, tournamentId, disciplineId, order, entryMeta),
      );
  }

  async assignEntries(
    entryIds: EntryId[],
    tournamentId: TournamentId,
    disciplineId: DisciplineId,
    stageId: StageId,
    groupId?: GroupId,
    replaceOrder = false,
    entryMeta?: EntryMeta,
  ): Promise<void> {
    this.checkIds({ tournamentId, disciplineId, stageId, groupId, entryId: entryIds });
    if (entryIds.length) {
      await this.emit(
        C.ASSIGN_ENTRIES.create(
          entryIds,
          tournamentId,
          disciplineId,
          stageId,
          groupId,
          replaceOrder,
          entryMeta,
        ),
      );
    }
  }

  async updateEntryAssignments(
    entryIds: EntryId[],
    stageId: StageId,
    groupId: GroupId | undefined,
    replaceOrder: boolean,
  ): Promise<void> {
    this.checkIds({ entryId: entryIds, stageId, groupId });
    await this.emit(C.UPDATE_ENTRY_ASSIGNMENTS.create(entryIds, stageId, groupId, replaceOrder));
  }

  async unassignEntries(entryIds: EntryId[], disciplineId: DisciplineId): Promise<void> {
    this.checkIds({ entryId: entryIds });
    if (entryIds.length) await this.emit(C.UNASSIGN_ENTRIES.create(entryIds, disciplineId));
  }

  async updateAssignmentOrder(
    entryIds: EntryId[],
    disciplineId: DisciplineId,
    stageId: StageId,
  ): Promise<void> {
    this.checkIds({ disciplineId, stageId, entryId: entryIds });
    if (entryIds.length)
      await this.emit(C.UPDATE_CHECK_IN_ORDER.create(entryIds, disciplineId, stageId));
  }

  async updateDrawOrder(groupId: GroupId, entryIds: EntryId[]): Promise<void> {
    this.checkIds({ groupId, entryId: entryIds });
    if (entryIds.length) await this.emit(C.UPDATE_DRAW_ORDER.create(groupId, entryIds));
  }

  async updateEntryBuckets(
    entryId: EntryId,
    disciplineId: DisciplineId,
    stageId: StageId,
    buckets: BucketAssignment[],
  ): Promise<void> {
    this.checkIds({ entryId, disciplineId, stageId });
    await this.emit(C.UPDATE_ENTRY_BUCKETS.create(entryId, disciplineId, stageId, buckets));
  }

  async moveEntryToDiscipline(
    entryId: EntryId,
    fromDisciplineId: DisciplineId,
    fromStageId: StageId,
    toDisciplineId: DisciplineId,
    toStageId: StageId,
    groupId?: GroupId,
  ): Promise<void> {
    this.checkIds({
      entryId,
      disciplineId: [fromDisciplineId, toDisciplineId],
      stageId: [fromStageId, toStageId],
      groupId,
    });
    await this.emit(
      C.MOVE_ENTRY_TO_DISCIPLINE.create(
        entryId,
        fromDisciplineId,
        fromStageId,
        toDisciplineId,
        toStageId,
        groupId,
      ),
    );
  }

  async replaceEntryInDiscipline(
    disciplineId: DisciplineId,
    oldEntryId: EntryId,
    newEntryId: EntryId,
  ): Promise<void> {
    this.checkIds({ disciplineId, entryId: newEntryId });
    const stageIds = this.db.stages.findByDiscipline(disciplineId).map((s) => s._id);
    await this.emit(
      C.REPLACE_ENTRY_IN_DISCIPLINE.create(disciplineId, stageIds, oldEntryId, newEntryId),
    );
  }

  /** Never fails: a failure is only written to the console. */
  async removeEntry(entryId: EntryId): Promise<void> {
    try {
      this.checkIds({ entryId });
      await this.emit(C.REMOVE_ENTRY.create(entryId));
    } catch {
      console.error(`Failed to remove entry: ${entryId}`);
    }
  }

  async pauseEntry(entryId: EntryId): Promise<void> {
    this.checkIds({ entryId });
    await this.emit(C.PAUSE_ENTRY.create(entryId));
  }

  async unpauseEntry(entryId: EntryId): Promise<void> {
    this.checkIds({ entryId });
    await this.emit(C.UNPAUSE_ENTRY.create(entryId));
  }

  async deactivateEntry(entryId: EntryId, disciplineId: DisciplineId): Promise<void> {
    this.checkIds({ entryId, disciplineId });
    await this.emit(C.DEACTIVATE_ENTRY.create(entryId, disciplineId));
  }

  async reactivateEntry(entryId: EntryId, disciplineId: DisciplineId): Promise<void> {
    this.checkIds({ entryId, disciplineId });
    await this.emit(C.REACTIVATE_ENTRY.create(entryId, disciplineId));
  }

  async markParticipant(
    entryId: EntryId,
    color: string | undefined,
    isPublic: boolean,
    glow: boolean,
  ): Promise<void> {
    this.checkIds({ entryId });
    await this.emit(C.MARK_ENTRY.create(entryId, color, isPublic, glow));
  }

  /** Only the flags that change a stored payment are written. */
  async markDisciplinesAsPaid(
    _tournamentId: TournamentId,
    playerId: EntryId,
    flags: PaymentFlag[],
  ): Promise<void> {
    this.checkIds({ disciplineId: flags.map((f) => f.disciplineId), entryId: playerId });
    const changed = flags.filter(
      (flag) =>
        this.db.entryFeePayments.findByPlayerAndDiscipline(playerId, flag.disciplineId)?.paid !==
        flag.paid,
    );
    if (changed.length) await this.emit(C.MARK_DISCIPLINES_PAID.create(playerId, changed));
  }

  async updatePreRegistrationBuckets(
    entryId: EntryId,
    disciplineId: DisciplineId,
    buckets: BucketAssignment[],
  ): Promise<void> {
    this.checkIds({ entryId, disciplineId });
    await this.emit(C.UPDATE_PRE_REGISTRATION_BUCKETS.create(entryId, disciplineId, buckets));
  }

  async savePreRegistrationOrder(entryIds: EntryId[], disciplineId: DisciplineId): Promise<void> {
    this.checkIds({ disciplineId, entryId: entryIds });
    if (entryIds.length)
      await this.emit(C.UPDATE_PRE_REGISTRATION_ORDER.create(entryIds, disciplineId));
  }

  async removePreRegistration(entryIds: EntryId[], disciplineId: DisciplineId): Promise<void> {
    this.checkIds({ disciplineId, entryId: entryIds });
    if (entryIds.length) await this.emit(C.REMOVE_PRE_REGISTRATION.create(entryIds, disciplineId));
  }

  // Standings, courts, active matches, reannouncements

  /** Writes only what differs from the group's stored rows; an empty list keeps them. */
  async updateStandings(groupId: GroupId, rows: StandingsRow[]): Promise<void> {
    if (rows.length === 0) return;
    this.checkIds({ groupId });
    const stored = new Map(this.db.standings.findByGroup(groupId).map((row) => [row._id, row]));
    const given = new Set(rows.map((row) => row._id));
    const removed = [...stored.keys()].filter((id) => !given.has(id));
    const changed = rows.filter(
      (row) => !stored.has(row._id) || stored.get(row._id)!.hash !== row.hash,
    );
    if (removed.length) await this.emit(C.REMOVE_STANDINGS.create(removed));
    if (changed.length) await this.emit(C.UPDATE_STANDINGS.create(changed));
  }

  async addCourts(courts: Court[]): Promise<void> {
    if (courts.length) await this.emit(C.ADD_COURTS.create(courts));
  }

  async saveCourts(courts: PartialRecord<Court>[]): Promise<void> {
    if (courts.length) await this.emit(C.SAVE_COURTS.create(courts));
  }

  async removeCourts(courtIds: CourtId[]): Promise<void> {
    this.checkIds({ courtId: courtIds });
    if (courtIds.length) await this.emit(C.REMOVE_COURTS.create(courtIds));
  }

  async saveCourtAssignments(assignments: CourtAssignment[]): Promise<void> {
    this.checkIds({ courtId: assignments.map((a) => a.courtId) });
    if (assignments.length) await this.emit(C.SAVE_COURT_ASSIGNMENTS.create(assignments));
  }

  /** Places the match on the court, then announces or plans it. */
  async addActiveMatch(courtId: CourtId, matchId: MatchId, announced: boolean): Promise<void> {
    if (!matchId) throw new Error(`Match (${matchId}) not found`);
    this.checkIds({ courtId, matchId });
    const match = this.db.matches.findById(matchId)!;
    await this.emit(
      C.ADD_ACTIVE_MATCHES.create([
        {
          courtId,
          matchId,
          tournamentId: match.tournamentId,
          stageId: match.stageId,
          groupId: match.groupId,
          entryIds: match.entryIds,
          announced,
        },
      ]),
    );
    if (announced) await this.announceMatches([matchId]);
    else await this.emit(C.PLAN_MATCHES.create([matchId]));
  }

  async announceMatches(matchIds: MatchId[]): Promise<void> {
    this.checkIds({ matchId: matchIds });
    if (matchIds.length) await this.emit(C.ANNOUNCE_MATCHES.create(matchIds, this.nowIso()));
  }

  async unannounceMatches(matchIds: MatchId[]): Promise<void> {
    this.checkIds({ matchId: matchIds });
    if (matchIds.length) await this.emit(C.UNANNOUNCE_MATCHES.create(matchIds));
  }

  async unplanMatches(matchIds: MatchId[]): Promise<void> {
    this.checkIds({ matchId: matchIds });
    if (matchIds.length) await this.emit(C.UNPLAN_MATCHES.create(matchIds));
  }

  /** Clears the open calls of the court's match, then takes it off the court. */
  async removeActiveMatch(tournamentId: TournamentId, courtId: CourtId): Promise<void> {
    this.checkIds({ courtId });
    const activeMatch = this.db.activeMatches.findByCourtId(tournamentId, courtId);
    if (!activeMatch) return;
    for (const call of this.db.reannouncements.findByMatchId(activeMatch.matchId)) {
      await this.clearReannouncements(call.entryId, activeMatch.matchId);
    }
    await this.emit(C.REMOVE_ACTIVE_MATCHES.create([courtId]));
  }

  async removeActiveMatches(courtIds: CourtId[]): Promise<void> {
    this.checkIds({ courtId: courtIds });
    await this.emit(C.REMOVE_ACTIVE_MATCHES.create(courtIds));
  }

  async removeActiveMatchesFromDisciplines(disciplineIds: DisciplineId[]): Promise<void> {
    this.checkIds({ disciplineId: disciplineIds });
    for (const disciplineId of disciplineIds)
      await this.emit(C.REMOVE_ACTIVE_MATCHES_FROM_DISCIPLINE.create(disciplineId));
  }

  async reannounce(entryId: EntryId, matchId: MatchId): Promise<void> {
    this.checkIds({ entryId, matchId });
    await this.emit(C.ADD_REANNOUNCEMENT.create(entryId, matchId, this.nowIso()));
  }

  async clearReannouncements(entryId: EntryId, matchId: MatchId): Promise<void> {
    this.checkIds({ entryId, matchId });
    await this.emit(C.CLEAR_REANNOUNCEMENTS.create(entryId, matchId));
  }
}

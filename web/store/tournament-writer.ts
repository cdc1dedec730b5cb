import * as C from './changes';
import type { Change, PaymentFlag } from './changes';
import type { ChangeHandler, TimestampGenerator } from './change-handler';
import { systemClock } from './change-handler';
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
  Group,
  GroupId,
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
} from './entities';
import { entryFitsDisciplineType } from './entry-functions';
import { generateId, preRegistrationId } from './ids';
import type { TournamentDatabase } from './tournament-database';

/** The ids an operation checks before it applies anything; each an id or a list of ids. */
export interface IdsToCheck {
  tournamentId?: TournamentId | TournamentId[];
  disciplineId?: DisciplineId | DisciplineId[];
  stageId?: StageId | StageId[];
  groupId?: GroupId | GroupId[];
  roundId?: RoundId | RoundId[];
  matchId?: MatchId | MatchId[];
  entryId?: EntryId | EntryId[];
  courtId?: CourtId | CourtId[];
}

type Fields<T> = Omit<Partial<T>, '_id'> & Record<string, unknown>;

/** The only write path of an open tournament: checks ids, builds records and emits change records. */
export class TournamentWriter {
  constructor(
    readonly db: TournamentDatabase,
    readonly changeHandler: ChangeHandler,
    readonly timestampGenerator: TimestampGenerator = systemClock,
  ) {}

  private emit(change: Change): Promise<void> {
    return this.changeHandler.applyChange(change);
  }

  private nowIso(): string {
    return new Date(this.timestampGenerator.now()).toISOString();
  }

  checkIds(ids: IdsToCheck): void {
    const db = this.db;
    const finders: Record<keyof IdsToCheck, (id: string) => unknown> = {
      tournamentId: (id) => db.tournaments.findById(id),
      disciplineId: (id) => db.disciplines.findById(id),
      stageId: (id) => db.stages.findById(id),
      groupId: (id) => db.groups.findById(id),
      roundId: (id) => db.rounds.findById(id),
      matchId: (id) => db.matches.findById(id),
      entryId: (id) => db.entries.findById(id),
      courtId: (id) => db.courts.findById(id),
    };
    for (const member of Object.keys(finders) as (keyof IdsToCheck)[]) {
      const given = ids[member];
      const list = Array.isArray(given) ? given : given ? [given] : [];
      for (const id of list) {
        if (!id) continue;
        if (!finders[member](id))
          throw new Error(`ID Validation failed: ${member} (${id}) not found`);
      }
    }
  }

  /** Every non-empty member of a team must be in the batch or stored. */
  checkTeamPlayersExist(entries: Entry[], batch: Entry[] = entries): void {
    const inBatch = new Set(batch.map((e) => e._id));
    for (const entry of entries) {
      if (entry.type !== 'team') continue;
      for (const member of entry.players) {
        if (member && !inBatch.has(member) && !this.db.entries.findById(member)) {
          throw new Error(
            `ID Validation failed: entry (${entry._id}) references missing player (${member})`,
          );
        }
      }
    }
  }

  getFittingEntryIds(entries: Entry[], discipline: Discipline): EntryId[] {
    const fitting = entries
      .filter((e) => entryFitsDisciplineType(e, discipline.entryType))
      .map((e) => e._id);
    if (entries.length > 0 && fitting.length === 0) {
      throw new Error(
        `None of the entries fits the entry type (${discipline.entryType}) of discipline ${discipline._id}`,
      );
    }
    return fitting;
  }

  // Tournament, disciplines, stages

  async addTournament(tournament: Tournament): Promise<Tournament> {
    await this.emit(C.ADD_TOURNAMENT.create(tournament));
    return this.db.tournaments.findById(tournament._id);
  }

  async updateTournament(
    tournamentId: TournamentId,
    partial: PartialRecord<Tournament>,
  ): Promise<Tournament> {
    this.checkIds({ tournamentId });
    await this.emit(C.UPDATE_TOURNAMENT.create(tournamentId, partial));
    return this.db.tournaments.findById(tournamentId);
  }

  async updateTournamentOptions(
    tournamentId: TournamentId,
    options: PartialRecord<TournamentOptions>,
  ): Promise<void> {
    this.checkIds({ tournamentId });
    if (Object.keys(options).length > 0)
      await this.emit(C.UPDATE_TOURNAMENT_OPTIONS.create(tournamentId, options));
  }

  async addDiscipline(tournamentId: TournamentId, fields: Fields<Discipline>): Promise<Discipline> {
    this.checkIds({ tournamentId });
    const discipline = {
      ...fields,
      _id: generateId(),
      tournamentId,
      order: this.db.disciplines.getCurrentOrder(tournamentId),
    } as Discipline;
    await this.emit(C.ADD_DISCIPLINE.create(discipline));
    return this.db.disciplines.findById(discipline._id)!;
  }

  async updateDiscipline(
    disciplineId: DisciplineId,
    partial: PartialRecord<Discipline>,
  ): Promise<Discipline> {
    this.checkIds({ disciplineId });
    await this.emit(C.UPDATE_DISCIPLINE.create(disciplineId, partial));
    return this.db.disciplines.findById(disciplineId)!;
  }

  async deleteDiscipline(disciplineId: DisciplineId): Promise<void> {
    this.checkIds({ disciplineId });
    await this.emit(C.REMOVE_DISCIPLINE.create(disciplineId));
  }

  async addStage(
    tournamentId: TournamentId,
    disciplineIds: DisciplineId[],
    fields: Fields<Stage>,
  ): Promise<Stage> {
    this.checkIds({ tournamentId, disciplineId: disciplineIds });
    const stage = {
      ...fields,
      _id: generateId(),
      tournamentId,
      disciplineIds,
      order: disciplineIds[0] ? this.db.stages.getCurrentOrder(disciplineIds[0]) : 0,
      state: 'planned',
    } as Stage;
    await this.emit(C.ADD_STAGE.create(stage));
    return this.db.stages.findById(stage._id)!;
  }

  async updateStage(stageId: StageId, partial: PartialRecord<Stage>): Promise<Stage> {
    this.checkIds({ stageId });
    await this.emit(C.UPDATE_STAGE.create(stageId, partial));
    return this.db.stages.findById(stageId)!;
  }

  async removeStage(stageId: StageId): Promise<void> {
    this.checkIds({ stageId });
    await this.emit(C.REMOVE_STAGE.create(stageId));
  }

  // Groups, rounds, matches

  async addGroup(
    tournamentId: TournamentId,
    disciplineIds: DisciplineId[],
    stageId: StageId,
    fields: Fields<Group>,
  ): Promise<Group> {
    this.checkIds({ tournamentId, disciplineId: disciplineIds, stageId });
    const group = {
      state: 'planned',
      ...fields,
      _id: generateId(),
      tournamentId,
      disciplineIds,
      stageId,
      order: this.db.groups.getCurrentOrder(stageId),
    } as Group;
    await this.emit(C.ADD_GROUP.create(group));
    return this.db.groups.findById(group._id)!;
  }

  async updateGroup(groupId: GroupId, partial: PartialRecord<Group>): Promise<Group> {
    this.checkIds({ groupId });
    await this.emit(C.UPDATE_GROUP.create(groupId, partial));
    return this.db.groups.findById(groupId)!;
  }

  async removeGroupData(groupId: GroupId): Promise<void> {
    this.checkIds({ groupId });
    await this.emit(C.REMOVE_GROUP_DATA.create(groupId));
  }

  async removeGroup(groupId: GroupId): Promise<void> {
    this.checkIds({ groupId });
    await this.emit(C.REMOVE_GROUP_DATA.create(groupId));
    await this.emit(C.REMOVE_GROUP.create(groupId));
  }

  async addRound(
    tournamentId: TournamentId,
    stageId: StageId,
    groupId: GroupId,
    groupOrder: number,
    fields: Fields<Round>,
  ): Promise<Round> {
    this.checkIds({ tournamentId, stageId, groupId });
    const round = {
      ...fields,
      _id: generateId(),
      tournamentId,
      stageId,
      groupId,
      groupOrder,
      order: this.db.rounds.getCurrentOrder(groupId),
    } as Round;
    await this.emit(C.ADD_ROUND.create(round));
    return this.db.rounds.findById(round._id)!;
  }

  async updateRound(roundId: RoundId, partial: PartialRecord<Round>): Promise<Round> {
    this.checkIds({ roundId });
    await this.emit(C.UPDATE_ROUND.create(roundId, partial));
    return this.db.rounds.findById(roundId)!;
  }

  async removeRound(roundId: RoundId): Promise<void> {
    this.checkIds({ roundId });
    const matchIds = this.db.matches.findByRound(roundId).map((m) => m._id);
    if (matchIds.length) await this.emit(C.REMOVE_MATCHES.create(matchIds));
    await this.emit(C.REMOVE_ROUND.create(roundId));
  }

  /** Completes the records with their round's ids and orders; the records' own members win. */
  async addMatches(
    tournamentId: TournamentId,
    stageId: StageId,
    groupId: GroupId,
    roundId: RoundId,
    roundOrder: number,
    records: Fields<Match>[],
  ): Promise<Match[]> {
    this.checkIds({ tournamentId, stageId, groupId, roundId });
    if (records.length === 0) return [];
    const first = this.db.matches.getCurrentOrder(roundId);
    const matches = records.map(
      (record, i) =>
        ({
          tournamentId,
          stageId,
          groupId,
          roundId,
          roundOrder,
          order: first + i,
          ...record,
        }) as Match,
    );
    await this.emit(C.ADD_MATCHES.create(matches));
    return matches.map((m) => this.db.matches.findById(m._id)!);
  }

  async updateMatch(matchId: MatchId, partial: PartialRecord<Match>): Promise<void> {
    this.checkIds({ matchId });
    await this.emit(C.UPDATE_MATCH.create(matchId, partial));
  }

  /** One update per record; the `_id` member is taken out of each given record. */
  async updateMatches(records: (PartialRecord<Match> & { _id: MatchId })[]): Promise<void> {
    this.checkIds({ matchId: records.map((r) => r._id) });
    for (const record of records) {
      const matchId = record._id;
      delete (record as Partial<typeof record>)._id;
      await this.emit(C.UPDATE_MATCH.create(matchId, record));
    }
  }

  async removeMatches(matchIds: MatchId[]): Promise<void> {
    this.checkIds({ matchId: matchIds });
    if (matchIds.length) await this.emit(C.REMOVE_MATCHES.create(matchIds));
  }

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
  /** An empty list removes the group's stored rows: its last entry has left. */
  async updateStandings(groupId: GroupId, rows: StandingsRow[]): Promise<void> {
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

import * as C from '../changes/changes';
import type { Change } from '../changes/changes';
import type { ChangeHandler, TimestampGenerator } from '../transactions/change-handler';
import { systemClock } from '../transactions/change-handler';
import type {
  CourtId,
  Discipline,
  DisciplineId,
  Entry,
  EntryId,
  Group,
  GroupId,
  Match,
  MatchId,
  PartialRecord,
  Round,
  RoundId,
  Stage,
  StageId,
  Tournament,
  TournamentId,
  TournamentOptions,
} from '../records/entities';
import { entryFitsDisciplineType } from '../records/entry-functions';
import { generateId } from '../records/ids';
import type { TournamentDatabase } from '../database/tournament-database';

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

export type Fields<T> = Omit<Partial<T>, '_id'> & Record<string, unknown>;

/**
 * The writes of the tournament's structure: tournament, disciplines, stages, groups, rounds and
 * matches.
 */
export abstract class TournamentStructureWriter {
  constructor(
    readonly db: TournamentDatabase,
    readonly changeHandler: ChangeHandler,
    readonly timestampGenerator: TimestampGenerator = systemClock,
  ) {}

  protected emit(change: Change): Promise<void> {
    return this.changeHandler.applyChange(change);
  }

  protected nowIso(): string {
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
}

import { InvalidTournamentStateError, NotEnoughEntriesError, teamId, type IdRounds } from '../../modes/core';
import { createTournamentMode, getTournamentModeConfig } from '../../modes/registry';
import { Logger } from '../../shell/logging';
import type { PaymentFlag } from '../../store/changes/changes';
import type {
  BucketAssignment,
  Court,
  CourtAssignment,
  CourtId,
  Discipline,
  DisciplineEntryType,
  DisciplineId,
  Entry,
  EntryId,
  EntryMeta,
  Group,
  GroupId,
  Match,
  MatchId,
  PartialRecord,
  SetScore,
  Stage,
  StageId,
  StoredOptions,
  Tournament,
  TournamentId,
  TournamentOptions,
} from '../../store/records/entities';
import type { PersistenceService } from '../../store/persistence/persistence-service';
import { lockedOperation } from '../../store/transactions/tournament-lock';
import type { TournamentDump } from '../../store/database/tournament-dump';
import type { TournamentReader } from '../../store/reader/tournament-reader';
import type { TournamentWriter } from '../../store/writer/tournament-writer';
import { CourtManager } from '../court-manager';
import { DisciplineManager } from '../discipline-manager/discipline-manager';
import { isEncounterConfirmed } from '../evaluation/match-sides';
import type { StageSeed } from '../seeding/seed-builder';
import { StageManager } from '../stage-manager/stage-manager';
import { operationLogLine, transactionNameOf } from './operation-frame';
import { OrphanedEntries } from './orphaned-entries';
import { buildTournament } from './tournament-record';
import { buildTournamentMeta, disciplineSummary, type DisciplineSummary, type TournamentMeta } from './tournament-meta';

const CHECK_IN_STATES = ['ready', 'running', 'check-in', 'pre-registration'];
const PRE_REGISTRATION_STATES = ['pre-registration', 'check-in'];

/**
 * The command interface of one open tournament. Every locked operation takes the tournament
 * lock, logs, names its transaction, checks its input, writes and, where it can change what is
 * playable, assigns courts. Writes made before a failure stay: there is no rollback, they are
 * stored under the operation's name. No locked operation calls another one: the lock is not
 * re-entrant, so shared steps are unlocked internals.
 */
export class TournamentManager {
  readonly courtManager: CourtManager;
  private readonly logger = Logger.get('TournamentManager');
  private readonly orphans: OrphanedEntries;

  constructor(
    readonly tournamentId: TournamentId,
    private readonly persistence: PersistenceService,
  ) {
    this.courtManager = new CourtManager(persistence);
    this.orphans = new OrphanedEntries(tournamentId, persistence.reader, persistence.writer, this.logger);
  }

  private get reader(): TournamentReader {
    return this.persistence.reader;
  }

  private get writer(): TournamentWriter {
    return this.persistence.writer;
  }

  private disciplineManager(disciplineId: DisciplineId): DisciplineManager {
    return new DisciplineManager(this.persistence, this.tournamentId, disciplineId);
  }

  private stageManager(stageId: StageId): StageManager {
    return new StageManager(this.persistence, stageId);
  }

  /** Logs the call and names the transaction its changes form. */
  private begin(operation: string, args: readonly unknown[], logName = operation): void {
    this.logger.info(operationLogLine(logName, args));
    this.persistence.prepareTransaction(transactionNameOf(operation));
  }

  private nowIso(): string {
    return new Date(this.writer.timestampGenerator.now()).toISOString();
  }

  private tournament(): Tournament {
    const tournament = this.reader.tournamentById(this.tournamentId) as Tournament | undefined;
    if (!tournament) throw new Error('Tournament not found');
    return tournament;
  }

  /** Automatic court assignment at the end of an operation that can change what is playable. */
  private async assignMatches(): Promise<void> {
    const free = await this.courtManager.assignMatches(this.tournamentId);
    if (free.length) {
      this.logger.debug(`Still free courts: ${free.map((c) => c.name).join(', ')}. Try to pre-draw matches`);
    }
  }

  // Tournament record and check-in states

  @lockedOperation()
  async createTournament(
    sport: string,
    info: Partial<Tournament> = {},
    options: Partial<TournamentOptions> = {},
  ): Promise<Tournament> {
    this.persistence.init();
    this.begin('createTournament', [sport, info, options]);
    return this.writer.addTournament(buildTournament(this.tournamentId, sport, info, options, this.nowIso()));
  }

  @lockedOperation()
  async updateTournament(partial: PartialRecord<Tournament>): Promise<Tournament> {
    this.begin('updateTournament', [partial]);
    return this.writer.updateTournament(this.tournamentId, partial);
  }

  @lockedOperation()
  async updateTournamentSettings(options: PartialRecord<TournamentOptions>): Promise<void> {
    this.begin('updateTournamentSettings', [options]);
    await this.writer.updateTournamentOptions(this.tournamentId, options);
  }

  getMeta(sport: string): TournamentMeta {
    return buildTournamentMeta(this.reader, this.tournament(), sport);
  }

  getSnapshot(appVersion: string, sport: string): TournamentDump {
    return this.persistence.dump(appVersion, sport);
  }

  getDisciplineSummary(): DisciplineSummary[] {
    return disciplineSummary(this.reader, this.tournamentId);
  }

  @lockedOperation()
  async prepareForCheckIn(numberOfCourts = 0): Promise<void> {
    this.begin('prepareForCheckIn', [numberOfCourts]);
    const state = this.tournament().options.preRegistration ? 'pre-registration' : 'check-in';
    await this.writer.updateTournament(this.tournamentId, { state });
    if (numberOfCourts > 0) await this.courtManager.ensureCourts(this.tournamentId, numberOfCourts);
  }

  @lockedOperation()
  async switchToPreRegistration(): Promise<void> {
    this.begin('switchToPreRegistration', []);
    if (this.tournament().state === 'check-in')
      await this.writer.updateTournament(this.tournamentId, { state: 'pre-registration' });
  }

  @lockedOperation()
  async switchToCheckIn(): Promise<void> {
    this.begin('switchToCheckIn', []);
    if (this.tournament().state === 'pre-registration')
      await this.writer.updateTournament(this.tournamentId, { state: 'check-in' });
  }

  /** The discipline's first stage is unprepared and its later ones deleted. */
  @lockedOperation()
  async resetDisciplineToCheckIn(disciplineId: DisciplineId): Promise<void> {
    this.begin('resetDisciplineToCheckIn', [disciplineId]);
    this.tournament();
    this.reader.disciplineById(disciplineId);
    await this.disciplineManager(disciplineId).unprepareAllStages();
    const playing = this.reader
      .stagesByTournament(this.tournamentId)
      .some((stage) => stage.state === 'running' || stage.state === 'finished');
    if (!playing) await this.writer.updateTournament(this.tournamentId, { state: 'check-in' });
  }

  /** Every stage ends and every discipline is marked finished; active matches stay on their courts. */
  @lockedOperation()
  async endTournament(): Promise<void> {
    this.begin('endTournament', []);
    if (this.tournament().state === 'finished') return;
    for (const discipline of this.reader.disciplinesByTournament(this.tournamentId))
      await this.disciplineManager(discipline._id).endTournament();
    await this.writer.updateTournament(this.tournamentId, { state: 'finished' });
  }

  /** Disciplines marked finished stay finished until they are resumed one by one. */
  @lockedOperation()
  async resumeTournament(): Promise<void> {
    // No log line and no name: the transaction takes the name of its first stored change.
    if (this.tournament().state !== 'finished') throw new Error('Cannot Resume: Tournament is not finished');
    for (const discipline of this.reader.disciplinesByTournament(this.tournamentId))
      await this.disciplineManager(discipline._id).resumeTournament();
    await this.writer.updateTournament(this.tournamentId, { state: 'running' });
    await this.assignMatches();
  }

  // Disciplines

  @lockedOperation()
  async addDisciplineWithStage(
    name: string,
    shortName: string,
    stageName: string,
    entryType: DisciplineEntryType,
    tournamentMode: string,
    options: StoredOptions,
    standingsConfig: StoredOptions,
    extra: Partial<Discipline> = {},
  ): Promise<Discipline> {
    this.begin('addDisciplineWithStage', [name, shortName, stageName, entryType, tournamentMode]);
    const discipline = await this.writer.addDiscipline(this.tournamentId, { name, shortName, entryType, ...extra });
    await this.writer.addStage(this.tournamentId, [discipline._id], {
      name: stageName,
      options,
      tournamentMode,
      standingsConfig,
    });
    return discipline;
  }

  @lockedOperation()
  async addDiscipline(
    name: string,
    shortName: string,
    entryType: DisciplineEntryType,
    extra: Partial<Discipline> = {},
  ): Promise<Discipline> {
    this.begin('addDiscipline', [name, shortName, entryType]);
    return this.writer.addDiscipline(this.tournamentId, { name, shortName, entryType, ...extra });
  }

  @lockedOperation()
  async updateDiscipline(disciplineId: DisciplineId, partial: PartialRecord<Discipline>): Promise<void> {
    this.begin('updateDiscipline', [disciplineId, partial]);
    await this.writer.updateDiscipline(disciplineId, partial);
  }

  /** Entries the discipline leaves unused are removed with it. */
  @lockedOperation()
  async deleteDiscipline(disciplineId: DisciplineId): Promise<void> {
    this.begin('deleteDiscipline', [disciplineId]);
    this.reader.disciplineById(disciplineId);
    const entryIds = this.reader.entryIdsByDiscipline(disciplineId, { includeDeactivated: true });
    await this.disciplineManager(disciplineId).deleteDiscipline();
    for (const entryId of entryIds) await this.orphans.removeIfOrphaned(entryId);
  }

  /** A stage shared with a discipline still playing keeps running. */
  @lockedOperation()
  async finishDiscipline(disciplineId: DisciplineId): Promise<void> {
    this.begin('finishDiscipline', [disciplineId]);
    if (this.reader.disciplineById(disciplineId).finished) return;
    await this.disciplineManager(disciplineId).endAllStages({ skipSharedStagesWithUnfinishedSiblings: true });
    await this.courtManager.unassignMatchesFromDisciplines([disciplineId]);
    await this.writer.updateDiscipline(disciplineId, { finished: true });
    await this.assignMatches();
  }

  @lockedOperation()
  async resumeDiscipline(disciplineId: DisciplineId): Promise<void> {
    this.begin('resumeDiscipline', [disciplineId]);
    if (!this.reader.disciplineById(disciplineId).finished) throw new Error('Cannot Resume: Discipline is not finished');
    await this.writer.updateDiscipline(disciplineId, { finished: false });
    await this.disciplineManager(disciplineId).resumeLatestStage({ skipSharedStageWithFinishedSiblings: true });
    await this.assignMatches();
  }

  /** Overlays the options of every group of the discipline's stages; the stages keep their own. */
  @lockedOperation()
  async updateOptionsForDiscipline(disciplineId: DisciplineId, options: StoredOptions): Promise<void> {
    this.begin('updateOptionsForDiscipline', [disciplineId, options]);
    this.reader.disciplineById(disciplineId);
    for (const stage of this.reader.stagesByDiscipline(disciplineId)) await this.overlayGroupOptions(stage._id, options);
    await this.assignMatches();
  }

  // Stages and groups

  @lockedOperation()
  async addStage(
    name: string,
    tournamentMode: string,
    standingsConfig: StoredOptions,
    options: StoredOptions,
    disciplineIds: DisciplineId[],
  ): Promise<Stage> {
    this.begin('addStage', [name, tournamentMode, standingsConfig, options, disciplineIds]);
    return this.writer.addStage(this.tournamentId, disciplineIds, { name, tournamentMode, standingsConfig, options });
  }

  @lockedOperation()
  async updateStage(stageId: StageId, partial: PartialRecord<Stage>): Promise<void> {
    this.begin('updateStage', [stageId, partial]);
    await this.writer.updateStage(stageId, partial);
  }

  /** With `alsoGroups` the given options replace each group's options whole. */
  @lockedOperation()
  async updateStageAndGroups(
    stageId: StageId,
    tournamentMode: string,
    standingsConfig: StoredOptions,
    options: StoredOptions,
    alsoGroups: boolean,
    disciplineIds?: DisciplineId[],
  ): Promise<void> {
    this.begin('updateStageAndGroups', [stageId, tournamentMode, standingsConfig, options, alsoGroups, disciplineIds]);
    const withDisciplines = disciplineIds ? { disciplineIds } : {};
    await this.writer.updateStage(stageId, { options, tournamentMode, standingsConfig, ...withDisciplines });
    if (alsoGroups) {
      for (const group of this.reader.groupsByStage(stageId))
        await this.writer.updateGroup(group._id, { options, tournamentMode, ...withDisciplines });
    }
    await this.assignMatches();
  }

  @lockedOperation()
  async updateOptionsForStage(stageId: StageId, options: StoredOptions): Promise<void> {
    this.begin('updateOptionsForStage', [stageId, options]);
    this.reader.stageById(stageId);
    await this.overlayGroupOptions(stageId, options);
    await this.assignMatches();
  }

  @lockedOperation()
  async startStages(stageIds: StageId[], { skipGroupCreation = false, force = false } = {}): Promise<void> {
    this.begin('startStages', [stageIds, { skipGroupCreation, force }]);
    for (const stageId of stageIds) await this.startStage(stageId, skipGroupCreation, force);
    await this.assignMatches();
  }

  /** Starts the stage again even where its groups finished; with the flag, later stages go first. */
  @lockedOperation()
  async forceStage(stageId: StageId, deleteLaterStages: boolean): Promise<void> {
    this.begin('forceStage', [stageId, deleteLaterStages]);
    const stage = this.reader.stageById(stageId);
    const stages = this.reader.stagesByDisciplines(stage.disciplineIds);
    if (deleteLaterStages) {
      for (const later of stages.slice(stages.findIndex((s) => s._id === stageId) + 1))
        await this.stageManager(later._id).deleteStage();
    }
    await this.startStage(stageId, false, true);
    await this.assignMatches();
  }

  /** The disciplines' running stages end, this one starts, and the courts move to it. */
  private async startStage(stageId: StageId, skipGroupCreation: boolean, force: boolean): Promise<void> {
    const tournament = this.tournament();
    const stage = this.reader.stageById(stageId);
    if (stage.state === 'running') return;
    for (const disciplineId of stage.disciplineIds) await this.disciplineManager(disciplineId).endRunningStage(stageId);
    const started = await this.stageManager(stageId).start({ skipGroupCreation, force });
    await this.courtManager.moveCourtsToStage(stageId);
    const begun = started.state === 'running' || started.state === 'group-creation';
    if (begun && tournament.state !== 'running') await this.writer.updateTournament(this.tournamentId, { state: 'running' });
  }

  @lockedOperation()
  async createStageFromSeeds(
    disciplineId: DisciplineId,
    stageName: string,
    standingsConfig: StoredOptions,
    seeds: StageSeed[],
  ): Promise<Stage> {
    this.begin('createStageFromSeeds', [disciplineId, stageName, standingsConfig, seeds]);
    this.reader.disciplineById(disciplineId);
    await this.writer.addEntries(seeds.flatMap((seed) => seed.newEntries.map((entry): Entry => ({ ...entry }))));
    return this.disciplineManager(disciplineId).createStageFromSeeds(stageName, standingsConfig, seeds);
  }

  /** The bracket the seed would give; unlocked, nothing written. */
  createTestRound(disciplineId: DisciplineId, seed: Pick<StageSeed, 'tournamentMode' | 'seed'>): IdRounds {
    this.reader.disciplineById(disciplineId);
    return this.disciplineManager(disciplineId).createSeededRounds(seed);
  }

  @lockedOperation()
  async updateStandingsConfig(stageId: StageId, standingsConfig: StoredOptions): Promise<void> {
    this.begin('updateStandingsConfig', [stageId, standingsConfig]);
    await this.stageManager(stageId).updateStandingsConfig(standingsConfig);
  }

  /** The stage's groups with their data, then the stage. */
  @lockedOperation()
  async deleteStage(stageId: StageId): Promise<void> {
    this.begin('deleteStage', [stageId]);
    await this.stageManager(stageId).deleteStage();
  }

  /** Into the given stage, else the discipline's first one. */
  @lockedOperation()
  async addGroup(
    disciplineId: DisciplineId,
    stageId: StageId | undefined,
    name: string,
    options: StoredOptions | undefined,
    tournamentMode: string,
  ): Promise<Group> {
    this.begin('addGroup', [disciplineId, stageId, name, options, tournamentMode]);
    this.reader.disciplineById(disciplineId);
    const stage = stageId ? this.reader.stageById(stageId) : this.reader.stagesByDiscipline(disciplineId)[0];
    if (!stage) throw new Error('Stage not found');
    return this.stageManager(stage._id).addGroup(name, options, tournamentMode);
  }

  /** Poule groups are lettered by position, so the groups after a removed one move up a letter. */
  @lockedOperation()
  async removeGroup(groupId: GroupId): Promise<void> {
    this.begin('removeGroup', [groupId]);
    const stage = this.reader.stageById(this.reader.groupById(groupId).stageId);
    await this.stageManager(stage._id).removeGroup(groupId);
    if (!getTournamentModeConfig(stage.tournamentMode).pouleBracket) return;
    for (const [position, group] of this.reader.groupsByStage(stage._id).entries()) {
      const name = String.fromCharCode(65 + position);
      if (group.name !== name) await this.writer.updateGroup(group._id, { name });
    }
  }

  /**
   * Unlocked and writes nothing: the name it gives stays pending, so the stage start that the
   * screens make right after it is stored under it.
   */
  checkPrerequisitesForNextStage(stageId: StageId): true {
    this.begin('checkPrerequisitesForNextStage', [stageId], 'checkNextStage');
    const stage = this.reader.stageById(stageId);
    const first = this.reader.disciplineById(stage.disciplineIds[0]!);
    const deactivated = new Set(this.reader.deactivatedEntryIdsByDiscipline(stage.disciplineIds));
    const entryIds = [
      ...new Set(this.reader.assignments(this.tournamentId).filter((a) => stage.disciplineIds.includes(a.disciplineId)).map((a) => a.entryId)),
    ].filter((id) => !deactivated.has(id));
    if (!createTournamentMode(stage.tournamentMode).isCheckInValid(first.entryType, entryIds))
      throw new NotEnoughEntriesError(first.name, first.shortName);
    return true;
  }

  private async overlayGroupOptions(stageId: StageId, options: StoredOptions): Promise<void> {
    for (const group of this.reader.groupsByStage(stageId))
      await this.writer.updateGroup(group._id, { options: { ...group.options, ...options } });
  }

  // Entries and pre-registrations

  /** Check-in: entries already in the discipline are skipped; late entries go through the mode. */
  @lockedOperation()
  async addEntriesToDiscipline(entries: Entry[], disciplineId: DisciplineId, stageId?: StageId, groupId?: GroupId): Promise<void> {
    this.begin('addEntriesToDiscipline', [entries.map((e) => e._id), disciplineId, stageId, groupId]);
    if (entries.some((e) => e.type === 'pre-registration-no-partner'))
      throw new Error('Tried to check in a pre-registration entry with no partner');
    this.requireState(CHECK_IN_STATES);
    const fresh = entries.filter((e) => !this.reader.isEntryAssignedToDiscipline(this.tournamentId, e._id, disciplineId));
    if (fresh.length === 0) {
      this.logger.debug('All entries are already assigned to discipline, skipping');
      return;
    }
    await this.disciplineManager(disciplineId).addEntries(fresh, stageId, groupId);
    await this.assignMatches();
  }

  @lockedOperation()
  async addPreRegistration(entries: Entry[], disciplineId: DisciplineId, meta?: EntryMeta): Promise<void> {
    this.begin('addPreRegistration', [entries.map((e) => e._id), disciplineId, meta]);
    this.requireState(PRE_REGISTRATION_STATES);
    await this.disciplineManager(disciplineId).addPreRegistration(entries, undefined, meta);
  }

  @lockedOperation()
  async savePreRegistrationOrder(entryIds: EntryId[], disciplineId: DisciplineId): Promise<void> {
    this.begin('savePreRegistrationOrder', [entryIds, disciplineId]);
    await this.writer.savePreRegistrationOrder(entryIds, disciplineId);
  }

  /** The new entries take the old one's place in the list. */
  @lockedOperation()
  async replacePreRegistration(
    oldEntryId: EntryId,
    entries: Entry[],
    disciplineId: DisciplineId,
    meta?: EntryMeta,
  ): Promise<void> {
    this.begin('replacePreRegistration', [oldEntryId, entries.map((e) => e._id), disciplineId, meta]);
    const old = this.reader.preRegistrationByEntryIdAndDiscipline(this.tournamentId, oldEntryId, disciplineId);
    if (!old) throw new Error('Pre-registration not found');
    this.writer.getFittingEntryIds(entries, this.reader.disciplineById(disciplineId));
    await this.writer.removePreRegistration([oldEntryId], disciplineId);
    await this.disciplineManager(disciplineId).addPreRegistration(entries, old.order, meta);
    await this.orphans.removeIfOrphaned(oldEntryId);
  }

  /** The check-in order is the order of the assignments of the discipline's first stage. */
  @lockedOperation()
  async saveCheckInOrder(entryIds: EntryId[], disciplineId: DisciplineId): Promise<void> {
    this.begin('saveCheckInOrder', [entryIds, disciplineId]);
    const first = this.reader.stagesByDiscipline(disciplineId)[0];
    if (!first) throw new Error('Stage not found');
    await this.writer.updateAssignmentOrder(entryIds, disciplineId, first._id);
  }

  @lockedOperation()
  async replaceEntryInDiscipline(disciplineId: DisciplineId, oldEntryId: EntryId, entry: Entry): Promise<void> {
    this.begin('replaceEntryInDiscipline', [disciplineId, oldEntryId, entry._id]);
    await this.writer.addEntry(entry);
    await this.writer.replaceEntryInDiscipline(disciplineId, oldEntryId, entry._id);
    await this.replaceDerivedTeams(disciplineId, oldEntryId, entry._id);
    await this.orphans.removeIfOrphaned(oldEntryId);
  }

  /** Teams of the discipline that hold the old member become teams with the new one in its place. */
  private async replaceDerivedTeams(disciplineId: DisciplineId, oldId: EntryId, newId: EntryId): Promise<void> {
    const ids = this.reader.entryIdsByDiscipline(disciplineId, { includeDeactivated: true });
    const teams = this.reader.entriesByIds(ids).filter((e) => e.type === 'team' && e.players.includes(oldId));
    for (const old of teams) {
      if (old.type !== 'team') continue;
      const players = old.players.map((member) => (member === oldId ? newId : member));
      const id = teamId(players);
      if (id === old._id) continue;
      await this.writer.addEntry({ _id: id, type: 'team', players });
      await this.writer.replaceEntryInDiscipline(disciplineId, old._id, id);
      await this.orphans.removeIfOrphaned(old._id);
    }
  }

  @lockedOperation()
  async removeEntryFromDiscipline(entryId: EntryId, disciplineId: DisciplineId): Promise<void> {
    this.begin('removeEntryFromDiscipline', [entryId, disciplineId]);
    await this.writer.unassignEntries([entryId], disciplineId);
    await this.orphans.removeIfOrphaned(entryId);
  }

  @lockedOperation()
  async moveEntryToDiscipline(entryId: EntryId, disciplineId: DisciplineId): Promise<void> {
    this.begin('moveEntryToDiscipline', [entryId, disciplineId]);
    const assignments = this.reader.directAssignmentsByEntryId(this.tournamentId, entryId);
    if (assignments.length === 0) throw new Error('Entry is not assigned to any discipline');
    if (assignments.length > 1) throw new Error('Entry is assigned to multiple disciplines');
    const { disciplineId: from, stageId, groupId } = assignments[0]!;
    if (!this.reader.stageById(stageId).disciplineIds.includes(disciplineId))
      throw new Error('New discipline is not part of the current stage');
    await this.writer.moveEntryToDiscipline(entryId, from, stageId, disciplineId, stageId, groupId);
  }

  @lockedOperation()
  async updateEntryBuckets(entryId: EntryId, disciplineId: DisciplineId, buckets: BucketAssignment[]): Promise<void> {
    this.begin('updateEntryBuckets', [entryId, disciplineId, buckets]);
    const assignment = this.reader
      .directAssignmentsByEntryId(this.tournamentId, entryId)
      .find((a) => a.disciplineId === disciplineId);
    if (!assignment) throw new Error('Entry is not assigned to this discipline');
    await this.writer.updateEntryBuckets(entryId, disciplineId, assignment.stageId, buckets);
  }

  @lockedOperation()
  async updatePreRegistrationBuckets(
    entryId: EntryId,
    disciplineId: DisciplineId,
    buckets: BucketAssignment[],
  ): Promise<void> {
    this.begin('updatePreRegistrationBuckets', [entryId, disciplineId, buckets]);
    const preRegistration = this.preRegistrationsOf(entryId).find((p) => p.disciplineId === disciplineId);
    if (!preRegistration) throw new Error('Entry is not pre-registered to this discipline');
    await this.writer.updatePreRegistrationBuckets(preRegistration.entryId, disciplineId, buckets);
  }

  @lockedOperation()
  async removePreRegistration(entryId: EntryId, disciplineId: DisciplineId): Promise<void> {
    this.begin('removePreRegistration', [entryId, disciplineId]);
    if (!this.preRegistrationsOf(entryId).some((p) => p.disciplineId === disciplineId)) return;
    await this.writer.removePreRegistration([entryId], disciplineId);
    await this.orphans.removeIfOrphaned(entryId);
  }

  @lockedOperation()
  async removeEntryFromTournament(entryId: EntryId): Promise<void> {
    this.begin('removeEntryFromTournament', [entryId]);
    for (const assignment of this.reader.assignmentsByPlayerId(this.tournamentId, entryId))
      await this.writer.unassignEntries([entryId], assignment.disciplineId);
    await this.orphans.removeIfOrphaned(entryId);
  }

  @lockedOperation()
  async removeAllPreRegistrationsForEntry(entryId: EntryId): Promise<void> {
    this.begin('removeAllPreRegistrationsForEntry', [entryId], 'removeAllPreRegistrationsFor');
    for (const preRegistration of this.reader.preRegistrationsByPlayerId(this.tournamentId, entryId))
      await this.writer.removePreRegistration([preRegistration.entryId], preRegistration.disciplineId);
    await this.orphans.removeIfOrphaned(entryId);
  }

  /** Each entry's order in the group becomes its position in the list. */
  @lockedOperation()
  async assignEntriesToGroup(entryIds: EntryId[], stageId: StageId, groupId: GroupId): Promise<void> {
    this.begin('assignEntriesToGroup', [entryIds, stageId, groupId]);
    if (entryIds.length) await this.writer.updateEntryAssignments(entryIds, stageId, groupId, true);
  }

  @lockedOperation()
  async markDisciplinesAsPaid(playerId: EntryId, flags: PaymentFlag[]): Promise<void> {
    this.begin('markDisciplinesAsPaid', [playerId, flags.map((f) => `${f.disciplineId}:${f.paid}`).join(',')]);
    await this.writer.markDisciplinesAsPaid(this.tournamentId, playerId, flags);
  }

  @lockedOperation()
  async markParticipant(entryId: EntryId, color: string | undefined, isPublic: boolean, glow: boolean): Promise<void> {
    this.begin('markParticipant', [entryId, color, isPublic, glow]);
    await this.writer.markParticipant(entryId, color, isPublic, glow);
  }

  /** With `sendBack` the entry's placed and running matches leave their courts and reopen. */
  @lockedOperation()
  async pauseEntry(entryId: EntryId, sendBack = false): Promise<void> {
    this.begin('pauseEntry', [entryId, sendBack]);
    if (this.reader.entryById(entryId).paused) return;
    await this.writer.pauseEntry(entryId);
    if (!sendBack) return;
    const matches = this.reader.runningAndPlannedMatchesByEntry(entryId);
    for (const match of matches) await this.courtManager.removeRunningMatch(this.tournamentId, match._id);
    await this.writer.unplanMatches(matches.map((m) => m._id));
    await this.assignMatches();
  }

  @lockedOperation()
  async unpauseEntry(entryId: EntryId): Promise<void> {
    this.begin('unpauseEntry', [entryId]);
    if (!this.reader.entryById(entryId).paused) return;
    await this.writer.unpauseEntry(entryId);
    await this.assignMatches();
  }

  @lockedOperation()
  async deactivateEntry(entryId: EntryId, disciplineIds: DisciplineId[]): Promise<void> {
    this.begin('deactivateEntry', [entryId, disciplineIds]);
    for (const disciplineId of disciplineIds) await this.disciplineManager(disciplineId).deactivateEntry(entryId);
  }

  @lockedOperation()
  async reactivateEntry(entryId: EntryId, disciplineIds: DisciplineId[]): Promise<void> {
    this.begin('reactivateEntry', [entryId, disciplineIds]);
    for (const disciplineId of disciplineIds) await this.disciplineManager(disciplineId).reactivateEntry(entryId);
  }

  /** A player's pre-registrations (its own and its teams'), then those of the entry itself. */
  private preRegistrationsOf(entryId: EntryId) {
    return [
      ...this.reader.preRegistrationsByPlayerId(this.tournamentId, entryId),
      ...this.reader.preRegistrationsByEntryId(this.tournamentId, entryId),
    ];
  }

  private requireState(states: readonly string[]): void {
    const state = this.tournament().state;
    if (!states.includes(state)) throw new InvalidTournamentStateError(state);
  }

  // Results, match states and rounds

  @lockedOperation()
  async proposeEncounterResult(entryId: EntryId, matchId: MatchId, encounterIndex: number, sets: SetScore[]): Promise<void> {
    this.begin('proposeEncounterResult', [entryId, matchId, encounterIndex, sets]);
    const match = this.reader.matchById(matchId);
    if (!match.entryIds.includes(entryId)) throw new Error('Entry not part of match');
    if (match.adminConfirmation || isEncounterConfirmed(match, encounterIndex)) throw new Error('Match is already confirmed');
    await this.stageManager(match.stageId).proposeEncounterResult(entryId, match, encounterIndex, sets, this.courtsOfMatch(match));
    await this.assignMatches();
  }

  @lockedOperation()
  async saveMatchResult(
    matchId: MatchId,
    encounters: SetScore[][],
    adminConfirmation: boolean,
    confirmations: EntryId[][] = [],
  ): Promise<void> {
    this.begin('saveMatchResult', [matchId, encounters, adminConfirmation]);
    const match = this.reader.matchById(matchId);
    await this.stageManager(match.stageId).saveMatchResult(
      match,
      encounters,
      false,
      adminConfirmation,
      this.courtsOfMatch(match),
      confirmations,
    );
    await this.assignMatches();
  }

  /** A running score: the match keeps its state. */
  @lockedOperation()
  async saveLiveMatchResult(matchId: MatchId, encounters: SetScore[][]): Promise<void> {
    this.begin('saveLiveMatchResult', [matchId, encounters]);
    const match = this.reader.matchById(matchId);
    await this.stageManager(match.stageId).saveMatchResult(match, encounters, true, false, undefined);
    await this.assignMatches();
  }

  @lockedOperation()
  async resetMatch(matchId: MatchId): Promise<void> {
    this.begin('resetMatch', [matchId]);
    await this.resetOneMatch(matchId);
    await this.assignMatches();
  }

  @lockedOperation()
  async pauseMatch(matchId: MatchId): Promise<void> {
    this.begin('pauseMatch', [matchId], 'deactivateMatch');
    const match = this.reader.matchById(matchId);
    await this.stageManager(match.stageId).pauseMatch(match);
    await this.assignMatches();
  }

  @lockedOperation()
  async resumeMatch(matchId: MatchId): Promise<void> {
    this.begin('resumeMatch', [matchId], 'activateMatch');
    const match = this.reader.matchById(matchId);
    await this.stageManager(match.stageId).resumeMatch(match);
    await this.assignMatches();
  }

  /** Every group of the stage in order; a group that cannot draw stops the rest, earlier ones keep their round. */
  @lockedOperation()
  async newRound(stageId: StageId): Promise<void> {
    this.begin('newRound', [stageId]);
    await this.stageManager(stageId).newRound();
    await this.assignMatches();
  }

  @lockedOperation()
  async removeLastRound(stageId: StageId): Promise<void> {
    this.begin('removeLastRound', [stageId], 'deleteLastRound');
    await this.stageManager(stageId).removeLastRound();
    await this.assignMatches();
  }

  private async resetOneMatch(matchId: MatchId): Promise<void> {
    const match = this.reader.matchById(matchId);
    await this.stageManager(match.stageId).resetMatch(match);
  }

  /** The courts the match is on, else the courts it was played on. */
  private courtsOfMatch(match: Match): CourtId[] | undefined {
    const active = this.reader.activeMatchByMatchId(match._id);
    return active.length ? active.map((a) => a.courtId) : match.courts;
  }

  // Courts and placement

  @lockedOperation()
  async addCourts(count: number, offset?: number): Promise<void> {
    this.begin('addCourts', [count, offset]);
    await this.courtManager.addCourts(this.tournamentId, count, offset);
    await this.assignMatches();
  }

  /** A match that was on a removed court loses its result and times. */
  @lockedOperation()
  async removeCourts(courtIds: CourtId[]): Promise<void> {
    this.begin('removeCourts', [courtIds]);
    const matchIds = courtIds.flatMap((id) => this.reader.activeMatchByCourt(this.tournamentId, id)?.matchId ?? []);
    await this.courtManager.removeCourts(courtIds);
    for (const matchId of matchIds) await this.resetOneMatch(matchId);
    await this.assignMatches();
  }

  @lockedOperation()
  async ensureCourts(count: number): Promise<void> {
    this.begin('ensureCourts', [count]);
    await this.courtManager.ensureCourts(this.tournamentId, count);
  }

  @lockedOperation()
  async saveCourts(courts: PartialRecord<Court>[]): Promise<void> {
    this.begin('saveCourts', [courts]);
    await this.courtManager.saveCourts(courts);
    await this.assignMatches();
  }

  @lockedOperation()
  async saveCourtAssignments(assignments: CourtAssignment[]): Promise<void> {
    this.begin('saveCourtAssignments', [assignments]);
    await this.writer.saveCourtAssignments(assignments);
    await this.courtManager.applyCourtAssignments(assignments);
    await this.assignMatches();
  }

  @lockedOperation()
  async assignMatch(matchId: MatchId, courtId: CourtId): Promise<void> {
    this.begin('assignMatch', [matchId, courtId]);
    await this.courtManager.assignMatch(this.tournamentId, matchId, courtId);
  }

  // Announcements

  @lockedOperation()
  async announceMatch(matchId: MatchId): Promise<void> {
    this.begin('announceMatch', [matchId]);
    await this.writer.announceMatches([matchId]);
  }

  @lockedOperation()
  async announceAllMatches(): Promise<void> {
    this.begin('announceAllMatches', []);
    const waiting = [...this.reader.unannouncedActiveMatches(this.tournamentId)].sort((a, b) =>
      a.courtId < b.courtId ? -1 : a.courtId > b.courtId ? 1 : 0,
    );
    await this.writer.announceMatches(waiting.map((a) => a.matchId));
  }

  @lockedOperation()
  async unannounceMatch(matchId: MatchId): Promise<void> {
    this.begin('unannounceMatch', [matchId]);
    await this.writer.unannounceMatches([matchId]);
  }

  @lockedOperation()
  async reannounce(entryId: EntryId, matchId: MatchId): Promise<void> {
    this.begin('reannounce', [entryId, matchId]);
    await this.writer.reannounce(entryId, matchId);
  }

  @lockedOperation()
  async clearReannouncements(entryId: EntryId, matchId: MatchId): Promise<void> {
    this.begin('clearReannouncements', [entryId, matchId]);
    await this.writer.clearReannouncements(entryId, matchId);
  }
}

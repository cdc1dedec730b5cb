import type { StageOptions } from '../../modes/core';
import { getTournamentModeConfig } from '../../modes/registry';
import type {
  CourtId,
  DisciplineEntryType,
  DisciplineId,
  Entry,
  EntryId,
  Group,
  GroupId,
  Match,
  SetScore,
  Stage,
  StageId,
  StoredOptions,
} from '../../store/records/entities';
import { GroupManager, type ManagerPersistence } from '../group-manager/group-manager';
import type { StageSeed } from '../seeding/seed-builder';

/** The name key of the one group a stage without groups gets at its start. */
export const QUALIFICATION_GROUP_NAME = 'COMMON-QUALIFICATION';

export interface StageStartOptions {
  skipGroupCreation?: boolean;
  force?: boolean;
}

/**
 * The operations on one stage. It holds only the stage id; every group operation gets the stage's
 * mode and options, over which the group manager lays the group's own.
 */
export class StageManager {
  constructor(
    private readonly persistence: ManagerPersistence,
    readonly stageId: StageId,
  ) {}

  private stage(): Stage {
    return this.persistence.reader.stageById(this.stageId);
  }

  private groups(): Group[] {
    return this.persistence.reader.groupsByStage(this.stageId);
  }

  private groupManager(groupId: GroupId): GroupManager {
    return new GroupManager(this.persistence, groupId);
  }

  private static options(stage: Stage): Partial<StageOptions> {
    return stage.options as Partial<StageOptions>;
  }

  /** The manager of the match's group; the group must exist. */
  private managerOfMatch(match: Match): GroupManager {
    return this.groupManager(this.persistence.reader.groupById(match.groupId)._id);
  }

  async start({ skipGroupCreation = false, force = false }: StageStartOptions = {}): Promise<Stage> {
    const stage = this.stage();
    if (stage.state === 'running') return stage;
    const writer = this.persistence.writer;
    if (stage.state === 'planned' && getTournamentModeConfig(stage.tournamentMode).groupsSupported && !skipGroupCreation) {
      return writer.updateStage(this.stageId, { state: 'group-creation' });
    }
    if (this.groups().length === 0) await this.createQualificationGroup(stage);
    for (const group of this.groups()) {
      await this.groupManager(group._id).start(stage.tournamentMode, StageManager.options(stage), { force });
    }
    return writer.updateStage(this.stageId, { state: 'running' });
  }

  /** One group holding every entry of the stage that has no group yet, in check-in order. */
  private async createQualificationGroup(stage: Stage): Promise<void> {
    const group = await this.addGroup(QUALIFICATION_GROUP_NAME, stage.options, stage.tournamentMode);
    const reader = this.persistence.reader;
    const unplaced = stage.disciplineIds
      .flatMap((disciplineId) => reader.assignmentsByDiscipline(disciplineId))
      .filter((assignment) => assignment.stageId === this.stageId && !assignment.groupId)
      .sort((a, b) => a.order - b.order);
    const entryIds = [...new Set(unplaced.map((assignment) => assignment.entryId))];
    if (entryIds.length > 0) await this.persistence.writer.updateEntryAssignments(entryIds, this.stageId, group._id, false);
  }

  async unprepare(): Promise<void> {
    this.stage();
    let groups = this.groups();
    if (groups.length === 1) {
      await this.persistence.writer.removeGroup(groups[0]!._id);
      groups = [];
    }
    for (const group of groups) await this.groupManager(group._id).unprepare();
    await this.persistence.writer.updateStage(this.stageId, { state: 'planned' });
  }

  async endStage(): Promise<void> {
    const stage = this.stage();
    if (stage.state === 'finished' || stage.state === 'cancelled') return;
    for (const group of this.groups()) await this.groupManager(group._id).endGroup();
    await this.persistence.writer.updateStage(this.stageId, { state: stage.state === 'running' ? 'finished' : 'cancelled' });
  }

  async resumeStage(): Promise<void> {
    const stage = this.stage();
    if (stage.state !== 'finished' && stage.state !== 'cancelled') return;
    for (const group of this.groups()) await this.groupManager(group._id).resumeGroup();
    await this.persistence.writer.updateStage(this.stageId, { state: stage.state === 'finished' ? 'running' : 'planned' });
  }

  async addGroup(name: string, options: StoredOptions | undefined, tournamentMode: string): Promise<Group> {
    const stage = this.stage();
    return this.persistence.writer.addGroup(stage.tournamentId, stage.disciplineIds, this.stageId, {
      name,
      tournamentMode,
      options,
      state: 'planned',
    });
  }

  async removeGroup(groupId: GroupId): Promise<void> {
    await this.persistence.writer.removeGroup(groupId);
  }

  /** One group per seed, each with its bracket. */
  async initializeFromSeeds(seeds: StageSeed[]): Promise<void> {
    this.stage();
    for (const seed of seeds) {
      const group = await this.addGroup(seed.name, seed.options as unknown as StoredOptions, seed.tournamentMode);
      await this.groupManager(group._id).initializeFromSeed(seed);
    }
  }

  async updateStandingsConfig(standingsConfig: StoredOptions): Promise<void> {
    await this.persistence.writer.updateStage(this.stageId, { standingsConfig });
  }

  async deleteStage(): Promise<void> {
    this.stage();
    for (const group of this.groups()) await this.groupManager(group._id).delete(true);
    await this.persistence.writer.removeStage(this.stageId);
  }

  /** Late entries: into the given or the only group, else onto the discipline's check-in list. */
  async addEntries(entries: Entry[], entryType: DisciplineEntryType, disciplineId: DisciplineId, groupId?: GroupId): Promise<void> {
    const stage = this.stage();
    const target = groupId ? this.persistence.reader.groupById(groupId)._id : this.onlyGroupId();
    if (target === undefined) {
      await this.persistence.writer.addEntriesToDiscipline(entries, stage.tournamentId, disciplineId);
      return;
    }
    await this.groupManager(target).addEntries(entries, entryType, disciplineId, stage.tournamentMode, StageManager.options(stage));
  }

  /** The stage's only group; none without groups; several groups need a group id. */
  private onlyGroupId(): GroupId | undefined {
    const groups = this.groups();
    if (groups.length > 1) throw new Error('Cannot add entries to stage with multiple groups, without specifying the group');
    return groups[0]?._id;
  }

  async newRound(): Promise<void> {
    const stage = this.stage();
    for (const group of this.groups()) {
      await this.groupManager(group._id).newRound(stage.tournamentMode, StageManager.options(stage));
    }
  }

  async removeLastRound(): Promise<void> {
    const stage = this.stage();
    for (const group of this.groups()) await this.groupManager(group._id).removeLastRound(stage.tournamentMode);
  }

  async preDrawMatch(groupId: GroupId): Promise<Match[] | undefined> {
    const stage = this.stage();
    return this.groupManager(groupId).preDrawMatch(stage.tournamentMode, StageManager.options(stage));
  }

  async saveMatchResult(
    match: Match,
    encounters: SetScore[][],
    live: boolean,
    adminConfirmation: boolean,
    courts: CourtId[] | undefined,
    confirmations: EntryId[][] = [],
  ): Promise<void> {
    const stage = this.stage();
    await this.managerOfMatch(match).saveMatchResult(
      match,
      stage.tournamentMode,
      StageManager.options(stage),
      encounters,
      live,
      adminConfirmation,
      courts,
      confirmations,
    );
  }

  async proposeEncounterResult(
    entryId: EntryId,
    match: Match,
    encounterIndex: number,
    sets: SetScore[],
    courts: CourtId[] | undefined,
  ): Promise<void> {
    const stage = this.stage();
    await this.managerOfMatch(match).proposeEncounterResult(
      entryId,
      match,
      courts,
      encounterIndex,
      sets,
      stage.tournamentMode,
      StageManager.options(stage),
    );
  }

  async resetMatch(match: Match): Promise<void> {
    const stage = this.stage();
    await this.managerOfMatch(match).resetMatch(match, stage.tournamentMode, StageManager.options(stage));
  }

  async pauseMatch(match: Match): Promise<void> {
    this.stage();
    await this.managerOfMatch(match).pauseMatch(match);
  }

  async resumeMatch(match: Match): Promise<void> {
    this.stage();
    await this.managerOfMatch(match).resumeMatch(match);
  }
}

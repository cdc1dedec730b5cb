import { NotEnoughEntriesError, type IdRounds } from '../../modes/core';
import { createTournamentMode, getTournamentModeConfig } from '../../modes/registry';
import type {
  DisciplineId,
  Entry,
  Group,
  GroupId,
  PartialRecord,
  Stage,
  StageId,
  StoredOptions,
} from '../../store/records/entities';
import { lockedOperation } from '../../store/transactions/tournament-lock';
import type { StageSeed } from '../seeding/seed-builder';
import { DisciplineOperations } from './discipline-operations';

/** Stages and their groups: setting them up, starting, seeding and deleting them. */
export abstract class StageOperations extends DisciplineOperations {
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

  /**
   * With `alsoGroups` the given options replace each group's options whole. A group already under
   * way keeps its own mode: switching a running tree (a double elimination's second tree) would
   * break the matches it has drawn.
   */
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
      for (const group of this.reader.groupsByStage(stageId)) {
        const mode = hasBegun(group) ? {} : { tournamentMode };
        await this.writer.updateGroup(group._id, { options, ...mode, ...withDisciplines });
      }
    }
    await this.assignMatches();
  }

  /**
   * The values are merged into every group's options. With `alsoStage` they are an edit of the
   * stage's own settings as the settings page shows them (the stage's overlaid by its first group's):
   * the stage takes them, and a group where it held the stage's value or the one shown, so a value
   * set in every group (the planned rounds of the current-round widget) is edited too. A tree of a
   * knock-out holds its own settings (a best of three beside a single set) and keeps them when the
   * first tree's, which the stage carries, are edited. Matches keep what they recorded.
   */
  @lockedOperation()
  async updateOptionsForStage(stageId: StageId, options: StoredOptions, { alsoStage = false }: { alsoStage?: boolean } = {}): Promise<void> {
    this.begin('updateOptionsForStage', [stageId, options, { alsoStage }]);
    const stage = this.reader.stageById(stageId);
    if (!alsoStage) {
      await this.overlayGroupOptions(stageId, options);
    } else {
      const groups = this.reader.groupsByStage(stageId);
      const shown: StoredOptions = { ...stage.options, ...groups[0]?.options };
      await this.writer.updateStage(stageId, { options: { ...stage.options, ...options } });
      for (const group of groups) {
        const followed = Object.entries(options).filter(([key]) => followsEdit(group.options, [stage.options, shown], key));
        if (followed.length > 0) await this.writer.updateGroup(group._id, { options: { ...group.options, ...Object.fromEntries(followed) } });
      }
    }
    await this.assignMatches();
  }

  @lockedOperation()
  async startStages(stageIds: StageId[], { skipGroupCreation = false, force = false } = {}): Promise<void> {
    this.begin('startStages', [stageIds, { skipGroupCreation, force }]);
    for (const stageId of stageIds) await this.startStage(stageId, { skipGroupCreation, force });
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
    await this.startStage(stageId, { force: true });
    await this.assignMatches();
  }

  /** The disciplines' running stages end, this one starts, and the courts move to it. */
  private async startStage(stageId: StageId, { skipGroupCreation = false, force = false } = {}): Promise<void> {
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
    stageId?: StageId,
    name?: string,
    options?: StoredOptions,
    tournamentMode?: string,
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
    const mode = createTournamentMode(stage.tournamentMode);
    if (!mode.isCheckInValid(first.entryType, entryIds)) {
      const needed = fewestValidEntriesAbove(entryIds.length, (ids) => mode.isCheckInValid(first.entryType, ids));
      throw new NotEnoughEntriesError(first.name, first.shortName, { count: entryIds.length, needed });
    }
    return true;
  }
}

/** Looked for this far above the count; every mode accepts some count within it. */
const ENTRY_COUNT_SEARCH = 64;

/** The least entry count above `count` that the mode accepts (the mode only counts the ids). */
function fewestValidEntriesAbove(count: number, valid: (entryIds: string[]) => boolean): number {
  for (let n = count + 1; n <= count + ENTRY_COUNT_SEARCH; n++) {
    if (valid(Array.from({ length: n }, (_, i) => `entry-${i}`))) return n;
  }
  return count + 1;
}

/** A group follows an edit on an option it has no value of its own for, or one of the values edited. */
function followsEdit(groupOptions: StoredOptions | undefined, edited: readonly StoredOptions[], key: string): boolean {
  const own = groupOptions?.[key];
  if (own === undefined) return true;
  const text = JSON.stringify(own);
  return edited.some((options) => JSON.stringify(options[key]) === text);
}

const hasBegun = (group: Group): boolean => group.state === 'running' || group.state === 'finished';

import { collectSeedEntries, type IdRounds, type StageOptions, type TournamentMode } from '../../modes/core';
import { createTournamentMode, getTournamentModeConfig } from '../../modes/registry';
import type {
  Discipline,
  DisciplineId,
  Entry,
  EntryId,
  EntryMeta,
  GroupId,
  Stage,
  StageId,
  StoredOptions,
  TournamentId,
} from '../../store/records/entities';
import type { ManagerPersistence } from '../group-manager/group-manager';
import type { StageSeed } from '../seeding/seed-builder';
import { StageManager } from '../stage-manager/stage-manager';

/** The modes whose brackets can be built from a seed alone. */
const SEEDED_MODES: ReadonlySet<TournamentMode> = new Set(['elimination', 'double_elimination', 'direct_playoffs', 'lord_have_mercy']);

/**
 * The operations on all stages of one discipline. Stages may be shared with other disciplines;
 * their `finished` flags decide which shared stages this discipline may end or resume.
 */
export class DisciplineManager {
  constructor(
    private readonly persistence: ManagerPersistence,
    readonly tournamentId: TournamentId,
    readonly disciplineId: DisciplineId,
  ) {}

  private discipline(): Discipline {
    return this.persistence.reader.disciplineById(this.disciplineId);
  }

  /** The discipline's stages in ascending order, cancelled ones included. */
  private stages(): Stage[] {
    return this.persistence.reader.stagesByDiscipline(this.disciplineId);
  }

  private stageManager(stageId: StageId): StageManager {
    return new StageManager(this.persistence, stageId);
  }

  private siblings(stage: Stage): DisciplineId[] {
    return stage.disciplineIds.filter((id) => id !== this.disciplineId);
  }

  hasUnfinishedSibling(stage: Stage): boolean {
    return this.siblings(stage).some((id) => this.persistence.reader.disciplineOrNullById(id)?.finished !== true);
  }

  hasFinishedSibling(stage: Stage): boolean {
    return this.siblings(stage).some((id) => this.persistence.reader.disciplineOrNullById(id)?.finished === true);
  }

  /** Ends the discipline's running stage unless it is the one about to start. */
  async endRunningStage(keptStageId: StageId): Promise<void> {
    const running = this.stages().find((stage) => stage.state === 'running' && stage._id !== keptStageId);
    if (running) await this.stageManager(running._id).endStage();
  }

  /** Back to check-in: the first stage is unprepared, every later one deleted. */
  async unprepareAllStages(): Promise<void> {
    const [first, ...later] = this.stages();
    if (!first) return;
    await this.stageManager(first._id).unprepare();
    for (const stage of later) await this.stageManager(stage._id).deleteStage();
  }

  /** The bracket a seed would give; nothing is written. */
  createSeededRounds(seed: Pick<StageSeed, 'tournamentMode' | 'seed'>): IdRounds {
    if (!SEEDED_MODES.has(seed.tournamentMode)) throw new Error('Unsupported tournament mode');
    return createTournamentMode(seed.tournamentMode).initializeFromSeed(seed.seed, {} as StageOptions);
  }

  /** A knock-out or poule stage for this discipline alone, one group per seed. */
  async createStageFromSeeds(stageName: string, standingsConfig: StoredOptions, seeds: StageSeed[]): Promise<Stage> {
    const first = seeds[0];
    if (!first) throw new Error('No seeds given');
    const writer = this.persistence.writer;
    const stage = await writer.addStage(this.tournamentId, [this.disciplineId], {
      name: stageName,
      options: first.options as unknown as StoredOptions,
      tournamentMode: first.tournamentMode,
      standingsConfig,
      state: 'planned',
    });
    const transient = !!getTournamentModeConfig(first.tournamentMode).transientTeams;
    await writer.assignEntries(collectSeedEntries(seeds.flatMap((seed) => seed.seed), { flattenTeams: transient }), this.tournamentId, this.disciplineId, stage._id);
    await this.stageManager(stage._id).initializeFromSeeds(seeds);
    return this.persistence.reader.stageById(stage._id);
  }

  async addPreRegistration(entries: Entry[], order?: number, meta?: EntryMeta): Promise<void> {
    this.discipline();
    await this.persistence.writer.addEntriesToDisciplinePreRegistration(entries, this.tournamentId, this.disciplineId, order, meta);
  }

  /** Entries into the given stage, else the latest one; without any stage the writer refuses them. */
  async addEntries(entries: Entry[], stageId?: StageId, groupId?: GroupId): Promise<void> {
    const discipline = this.discipline();
    const stage = stageId ? this.persistence.reader.stageById(stageId) : this.stages().at(-1);
    if (!stage) {
      // Adds the new entries to the tournament, then fails: there is no stage to assign them to.
      await this.persistence.writer.addEntriesToDiscipline(entries, this.tournamentId, this.disciplineId);
      return;
    }
    await this.stageManager(stage._id).addEntries(entries, discipline.entryType, this.disciplineId, groupId);
  }

  async deactivateEntry(entryId: EntryId): Promise<void> {
    this.discipline();
    await this.persistence.writer.deactivateEntry(entryId, this.disciplineId);
  }

  async reactivateEntry(entryId: EntryId): Promise<void> {
    this.discipline();
    await this.persistence.writer.reactivateEntry(entryId, this.disciplineId);
  }

  async endTournament(): Promise<void> {
    await this.endAllStages();
    if (!this.discipline().finished) await this.persistence.writer.updateDiscipline(this.disciplineId, { finished: true });
  }

  async resumeTournament(): Promise<void> {
    if (this.discipline().finished) return;
    await this.resumeLatestStage({ skipSharedStageWithFinishedSiblings: true });
  }

  async endAllStages({ skipSharedStagesWithUnfinishedSiblings = false }: { skipSharedStagesWithUnfinishedSiblings?: boolean } = {}): Promise<void> {
    for (const stage of this.stages()) {
      if (skipSharedStagesWithUnfinishedSiblings && this.hasUnfinishedSibling(stage)) continue;
      await this.stageManager(stage._id).endStage();
    }
  }

  async resumeLatestStage({ skipSharedStageWithFinishedSiblings = false }: { skipSharedStageWithFinishedSiblings?: boolean } = {}): Promise<void> {
    const latest = this.stages().at(-1);
    if (!latest) return;
    if (skipSharedStageWithFinishedSiblings && this.hasFinishedSibling(latest)) return;
    await this.stageManager(latest._id).resumeStage();
  }

  /** Stages of this discipline alone go with it; shared stages only lose its id. */
  async deleteDiscipline(): Promise<void> {
    for (const stage of this.stages()) {
      const others = this.siblings(stage);
      if (others.length === 0) await this.stageManager(stage._id).deleteStage();
      else await this.persistence.writer.updateStage(stage._id, { disciplineIds: others });
    }
    await this.persistence.writer.deleteDiscipline(this.disciplineId);
  }
}

import type { Discipline, DisciplineEntryType, DisciplineId, PartialRecord, StoredOptions } from '../../store/records/entities';
import { lockedOperation } from '../../store/transactions/tournament-lock';
import { TournamentRecordOperations } from './tournament-record-operations';

/** Disciplines: adding, changing, finishing, resuming and deleting them. */
export abstract class DisciplineOperations extends TournamentRecordOperations {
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
}

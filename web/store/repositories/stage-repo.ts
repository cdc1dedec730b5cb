import type Loki from 'lokijs';
import type { DisciplineId, Stage, StageId, TournamentId } from '../records/entities';
import { ChangeFeed, sortedByOrder } from './change-feed';
import { IdRecordRepo } from './id-record-repo';
import { RecordCollection } from './record-collection';

export class StageRepo extends IdRecordRepo<Stage> {
  readonly changes$ = new ChangeFeed<StageId>();
  protected override readonly feed = this.changes$;
  protected override readonly records: RecordCollection<Stage>;

  constructor(db: Loki) {
    super();
    this.records = new RecordCollection<Stage>(db, 'stages', '_id', []);
  }

  protected notFoundMessage(_id: string): string {
    return 'Stage not found';
  }

  removeById(id: StageId): void {
    this.removeStored(id);
  }

  getCurrentOrder(disciplineId: DisciplineId): number {
    return this.findByDiscipline(disciplineId).length;
  }

  findAll(tournamentId: TournamentId): Stage[] {
    return sortedByOrder(this.records.find({ tournamentId }));
  }

  findByTournament(tournamentId: TournamentId): Stage[] {
    return this.findAll(tournamentId);
  }

  findByDiscipline(disciplineId: DisciplineId): Stage[] {
    return sortedByOrder(this.records.where((s) => s.disciplineIds?.includes(disciplineId)));
  }

  findByDisciplines(disciplineIds: DisciplineId[]): Stage[] {
    return sortedByOrder(
      this.records.where((s) => s.disciplineIds?.some((d) => disciplineIds.includes(d))),
    );
  }

  findLatestByDiscipline(
    disciplineId: DisciplineId,
    options: { includeCancelled?: boolean } = {},
  ): Stage | undefined {
    const includeCancelled = options.includeCancelled ?? true;
    const stages = this.findByDiscipline(disciplineId).filter(
      (s) => includeCancelled || s.state !== 'cancelled',
    );
    return stages[stages.length - 1];
  }

  findOneBeforeThisOrder(disciplineIds: DisciplineId[], order: number): Stage | undefined {
    const before = this.findByDisciplines(disciplineIds).filter((s) => s.order < order);
    return before[before.length - 1];
  }

  findReadyByTournament(tournamentId: TournamentId): Stage[] {
    return this.records.find({ tournamentId, state: 'ready' });
  }
}

import type Loki from 'lokijs';
import type { Discipline, DisciplineId, TournamentId } from '../records/entities';
import { ChangeFeed, sortedByOrder } from './change-feed';
import { IdRecordRepo } from './id-record-repo';
import { anyOf, RecordCollection } from './record-collection';

export class DisciplineRepo extends IdRecordRepo<Discipline> {
  readonly changes$ = new ChangeFeed<DisciplineId>();
  protected override readonly feed = this.changes$;
  protected override readonly records: RecordCollection<Discipline>;

  constructor(db: Loki) {
    super();
    this.records = new RecordCollection<Discipline>(db, 'disciplines', '_id', []);
  }

  protected notFoundMessage(_id: string): string {
    return 'Discipline not found';
  }

  remove(id: DisciplineId): void {
    this.removeStored(id);
  }

  getCurrentOrder(tournamentId: TournamentId): number {
    return this.records.count({ tournamentId });
  }

  findByIds(ids: DisciplineId[]): Discipline[] {
    return this.records.find({ _id: anyOf(ids) });
  }

  findAll(tournamentId: TournamentId): Discipline[] {
    return sortedByOrder(this.records.find({ tournamentId }));
  }
}

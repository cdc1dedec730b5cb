import type Loki from 'lokijs';
import type { Group, GroupId, StageId, TournamentId } from '../records/entities';
import { ChangeFeed, sortedByOrder } from './change-feed';
import { IdRecordRepo } from './id-record-repo';
import { anyOf, RecordCollection } from './record-collection';

export class GroupRepo extends IdRecordRepo<Group> {
  readonly changes = new ChangeFeed<GroupId>();
  protected override readonly feed = this.changes;
  protected override readonly records: RecordCollection<Group>;

  constructor(db: Loki) {
    super();
    this.records = new RecordCollection<Group>(db, 'groups', '_id', ['stageId']);
  }

  protected notFoundMessage(_id: string): string {
    return 'Group not found';
  }

  /** Removes the group, then renumbers the remaining groups of its stage 0, 1, 2, … in their order. */
  remove(id: GroupId): void {
    const stored = this.records.byKey(id);
    if (!stored) throw new Error('Group not found');
    this.records.remove(stored);
    this.feed.send(id);
    this.findByStage(stored.stageId).forEach((group, order) => {
      if (group.order === order) return;
      this.records.merge(group, { order });
      this.feed.send(group._id);
    });
  }

  getCurrentOrder(stageId: StageId): number {
    return this.records.count({ stageId });
  }

  findAll(tournamentId: TournamentId): Group[] {
    return sortedByOrder(this.records.find({ tournamentId }));
  }

  findByStage(stageId: StageId): Group[] {
    return sortedByOrder(this.records.find({ stageId }));
  }

  findByStageIds(stageIds: StageId[]): Group[] {
    return sortedByOrder(this.records.find({ stageId: anyOf(stageIds) }));
  }

  sortIdsByOrder(ids: GroupId[]): GroupId[] {
    return sortedByOrder(this.records.find({ _id: anyOf(ids) })).map((g) => g._id);
  }
}

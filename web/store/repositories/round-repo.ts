import type Loki from 'lokijs';
import type { GroupId, Round, RoundId, StageId, TournamentId } from '../records/entities';
import { ChangeFeed } from './change-feed';
import { IdRecordRepo } from './id-record-repo';
import { RecordCollection } from './record-collection';

const byIndex = (a: Round, b: Round) => a.index - b.index;

export class RoundRepo extends IdRecordRepo<Round> {
  readonly changes = new ChangeFeed<RoundId>();
  protected override readonly feed = this.changes;
  protected override readonly records: RecordCollection<Round>;

  constructor(db: Loki) {
    super();
    this.records = new RecordCollection<Round>(db, 'rounds', '_id', [
      'tournamentId',
      'stageId',
      'groupId',
    ]);
  }

  protected notFoundMessage(_id: string): string {
    return 'Round not found';
  }

  remove(id: RoundId): void {
    this.removeStored(id);
  }

  removeByGroupId(groupId: GroupId): void {
    const rounds = this.records.find({ groupId });
    this.records.remove(rounds);
    this.feed.sendAll(rounds.map((r) => r._id));
  }

  getCurrentOrder(groupId: GroupId): number {
    return this.records.count({ groupId });
  }

  findByGroup(groupId: GroupId): Round[] {
    return this.records.find({ groupId }).sort(byIndex);
  }

  findAll(tournamentId: TournamentId): Round[] {
    return this.records.find({ tournamentId }).sort(byIndex);
  }

  /** Highest index, then highest order. */
  findLastByGroup(groupId: GroupId): Round | undefined {
    const rounds = this.records
      .find({ groupId })
      .sort((a, b) => a.index - b.index || a.order - b.order);
    return rounds[rounds.length - 1];
  }

  findByStage(stageId: StageId): Round[] {
    return this.records
      .find({ stageId })
      .sort((a, b) => a.order - b.order || a.groupOrder - b.groupOrder);
  }

  /** Round ids gathered by index: item i lists the ids of the rounds with index i. */
  findGroupedIdsByStage(stageId: StageId, reverse = false): RoundId[][] {
    const grouped: RoundId[][] = [];
    for (const round of this.findByStage(stageId)) (grouped[round.index] ??= []).push(round._id);
    const dense = Array.from(grouped, (ids) => ids ?? []);
    return reverse ? dense.reverse() : dense;
  }

  findIdsByGroup(groupId: GroupId, reverse = false): RoundId[] {
    const ids = this.findByGroup(groupId).map((r) => r._id);
    return reverse ? ids.reverse() : ids;
  }
}

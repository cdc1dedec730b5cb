import type Loki from 'lokijs';
import type { EntryId, GroupId, MatchId, Reannouncement, StageId, TournamentId } from '../records/entities';
import { ChangeFeed, Repository } from './change-feed';
import { anyOf, RecordCollection } from './record-collection';

/** Reannouncements are found by match and entry; their `_id` is not a key. */
export class ReannouncementRepo extends Repository<Reannouncement> {
  readonly changes$ = new ChangeFeed<Reannouncement>();
  protected readonly feed = this.changes$;
  private readonly reannouncements: RecordCollection<Reannouncement>;

  constructor(db: Loki) {
    super();
    this.reannouncements = new RecordCollection<Reannouncement>(db, 'reannouncements', undefined, [
      'tournamentId',
    ]);
  }

  addAll(records: Reannouncement[]): void {
    for (const record of records) this.feed.send(this.reannouncements.insert(record));
  }

  saveAll(records: Reannouncement[]): void {
    for (const record of records) {
      const stored = this.findOne(record.matchId, record.entryId);
      this.feed.send(
        stored ? this.reannouncements.merge(stored, record) : this.reannouncements.insert(record),
      );
    }
  }

  removeByGroupId(groupId: GroupId): void {
    const removed = this.reannouncements.find({ groupId });
    this.reannouncements.remove(removed);
    this.feed.sendAll(removed);
  }

  /** The new entry takes the old one's records in those stages; their `_id` stays. */
  replaceEntryInDiscipline(stageIds: StageId[], oldId: EntryId, newId: EntryId): void {
    for (const record of this.reannouncements.find({ entryId: oldId, stageId: anyOf(stageIds) })) {
      this.feed.send(this.reannouncements.merge(record, { entryId: newId }));
    }
  }

  /** The record of the match and entry, active or not. */
  findOne(matchId: MatchId, entryId: EntryId): Reannouncement | undefined {
    return this.reannouncements.findOne({ matchId, entryId });
  }

  findAll(tournamentId: TournamentId): Reannouncement[] {
    return this.reannouncements.find({ tournamentId, active: true });
  }

  findByMatchId(matchId: MatchId): Reannouncement[] {
    return this.reannouncements.find({ matchId, active: true });
  }

  clear(): void {
    this.reannouncements.clear();
  }

  notifyAllChanged(): void {
    this.feed.sendAll(this.reannouncements.all());
  }
}

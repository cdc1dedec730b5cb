import type Loki from 'lokijs';
import type {
  DisciplineId,
  EntryId,
  GroupId,
  StageId,
  StandingsRow,
  TournamentId,
} from '../records/entities';
import { standingsRowId } from '../records/ids';
import { mergeRecord } from '../changes/partial-record';
import { ChangeFeed, distinct, Repository, sortedByOrder } from './change-feed';
import { anyOf, RecordCollection, type Query } from './record-collection';

export interface StandingsChange {
  groupId: GroupId;
}

/** The member name with the first occurrence of the old id replaced. */
function renameOpponents(
  opponents: Record<string, unknown>,
  oldId: EntryId,
  newId: EntryId,
): Record<string, unknown> {
  return Object.fromEntries(
    Object.entries(opponents).map(([name, value]) => [name.replace(oldId, newId), value]),
  );
}

export class StandingsRepo extends Repository<StandingsChange> {
  readonly changes$ = new ChangeFeed<StandingsChange>();
  protected readonly feed = this.changes$;
  private readonly rows: RecordCollection<StandingsRow>;

  constructor(db: Loki) {
    super();
    this.rows = new RecordCollection<StandingsRow>(db, 'standings', '_id', [
      'entryId',
      'groupId',
      'hash',
    ]);
  }

  /** One announcement per group touched. */
  private announceGroups(rows: StandingsRow[]): void {
    this.feed.sendAll(distinct(rows.map((r) => r.groupId)).map((groupId) => ({ groupId })));
  }

  addAll(rows: StandingsRow[]): void {
    for (const row of rows) this.rows.insert(row);
    this.announceGroups(rows);
  }

  saveAll(rows: StandingsRow[]): void {
    const saved = rows.map((row) => this.rows.upsert(row));
    this.announceGroups(saved);
  }

  removeByIds(ids: string[]): void {
    this.removeAll(this.rows.find({ _id: anyOf(ids) }));
  }

  removeByGroupId(groupId: GroupId): void {
    this.removeAll(this.rows.find({ groupId }));
  }

  private removeAll(rows: StandingsRow[]): void {
    this.rows.remove(rows);
    this.announceGroups(rows);
  }

  moveEntryToDiscipline(
    entryId: EntryId,
    fromDisciplineId: DisciplineId,
    fromStageId: StageId,
    toDisciplineId: DisciplineId,
    toStageId: StageId,
    groupId: GroupId,
  ): void {
    const rows = this.rows.find({ entryId, disciplineId: fromDisciplineId, stageId: fromStageId });
    const moved = rows.map((row) =>
      this.rows.merge(row, { disciplineId: toDisciplineId, stageId: toStageId, groupId }),
    );
    this.announceGroups([...moved, ...rows]);
  }

  /** The new entry takes over the old one's rows, and opponent names follow. */
  replaceEntry(stageIds: StageId[], oldId: EntryId, newId: EntryId): void {
    const replaced: StandingsRow[] = [];
    for (const row of this.rows.find({ entryId: oldId, stageId: anyOf(stageIds) })) {
      this.rows.remove(row);
      replaced.push(
        this.rows.insert(
          mergeRecord(row, { _id: standingsRowId(row.groupId, newId), entryId: newId }),
        ),
      );
    }
    for (const row of this.rows.find({ stageId: anyOf(stageIds) })) {
      if (row.opponents && Object.hasOwn(row.opponents, oldId)) {
        this.rows.merge(row, { opponents: renameOpponents(row.opponents, oldId, newId) });
      }
    }
    this.announceGroups(replaced);
  }

  findAll(tournamentId: TournamentId): StandingsRow[] {
    return this.rows.find({ tournamentId });
  }

  findByEntryAndStage(entryId: EntryId, stageId: StageId): StandingsRow | undefined {
    return this.rows.findOne({ entryId, stageId });
  }

  findByGroup(groupId: GroupId): StandingsRow[] {
    return sortedByOrder(this.rows.find({ groupId }));
  }

  /** A query built by the caller's own code: its operators are honoured. */
  getByQuery(query: Query): StandingsRow[] {
    return sortedByOrder(this.rows.find(query, true));
  }

  existsByHash(hash: string): boolean {
    return this.rows.count({ hash }) > 0;
  }

  clear(): void {
    this.rows.clear();
  }

  notifyAllChanged(): void {
    this.announceGroups(this.rows.all());
  }
}

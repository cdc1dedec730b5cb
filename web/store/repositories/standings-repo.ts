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
import { StandingsRowIndex } from './standings-row-index';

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
  private readonly index = new StandingsRowIndex();

  constructor(db: Loki) {
    super();
    this.rows = new RecordCollection<StandingsRow>(db, 'standings', '_id', []);
    this.rows.watch(this.index);
  }

  private ofGroup(groupId: GroupId): StandingsRow[] {
    return this.rows.readThrough(() => this.index.ofGroup(groupId));
  }

  private ofEntry(entryId: EntryId): StandingsRow[] {
    return this.rows.readThrough(() => this.index.ofEntry(entryId));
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
    this.removeAll(this.ofGroup(groupId));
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
    const rows = this.ofEntry(entryId)
      .filter((row) => row.disciplineId === fromDisciplineId && row.stageId === fromStageId);
    const moved = rows.map((row) =>
      this.rows.merge(row, { disciplineId: toDisciplineId, stageId: toStageId, groupId }),
    );
    this.announceGroups([...moved, ...rows]);
  }

  /** The new entry takes over the old one's rows, and opponent names follow. */
  replaceEntry(stageIds: StageId[], oldId: EntryId, newId: EntryId): void {
    const replaced: StandingsRow[] = [];
    for (const row of this.ofEntry(oldId).filter((row) => stageIds.includes(row.stageId))) {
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
    return this.ofEntry(entryId).find((row) => row.stageId === stageId);
  }

  findByGroup(groupId: GroupId): StandingsRow[] {
    return sortedByOrder(this.ofGroup(groupId));
  }

  /** A query built by the caller's own code: its operators are honoured. */
  getByQuery(query: Query): StandingsRow[] {
    return sortedByOrder(this.rows.find(query, true));
  }

  clear(): void {
    this.rows.clear();
  }

  notifyAllChanged(): void {
    this.announceGroups(this.rows.all());
  }
}

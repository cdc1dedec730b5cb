import type Loki from 'lokijs';
import type {
  BucketAssignment,
  DisciplineId,
  Entry,
  EntryId,
  EntryMeta,
  EntryRelation,
  GroupId,
  StageId,
  TournamentId,
} from '../records/entities';
import { entryRelationId } from '../records/ids';
import { mergeRecord } from '../changes/partial-record';
import { ChangeFeed, distinct, Repository, sortedByOrder } from './change-feed';
import { anyOf, RecordCollection, type Query } from './record-collection';

export interface DeactivationOption {
  includeDeactivated?: boolean;
}

const TEAM_TYPES = new Set(['team', 'team_name']);
const PLAYER_TYPES = new Set(['player', 'player_name']);

/** A team's non-empty members, else the entry itself. */
export function playerIdsOf(entry: Entry): EntryId[] {
  return entry.type === 'team' ? entry.players.filter((p): p is EntryId => !!p) : [entry._id];
}

export class EntryRepo extends Repository<EntryId> {
  readonly changes$ = new ChangeFeed<EntryId>();
  readonly assignmentChanges$ = new ChangeFeed<EntryRelation>();
  protected readonly feed = this.changes$;
  private readonly entries: RecordCollection<Entry>;
  private readonly relations: RecordCollection<EntryRelation>;

  constructor(db: Loki) {
    super();
    this.entries = new RecordCollection<Entry>(db, 'entries', '_id', []);
    this.relations = new RecordCollection<EntryRelation>(db, 'entry-relations', '_id', [
      'disciplineId',
      'stageId',
      'groupId',
    ]);
  }

  override setStreamsEnabled(enabled: boolean): void {
    super.setStreamsEnabled(enabled);
    this.assignmentChanges$.enabled = enabled;
  }

  // Entries

  add(entry: Entry): void {
    if (this.entries.byKey(entry._id)) throw new Error(`Entry (${entry._id}) already exists`);
    this.entries.insert(entry);
    this.feed.send(entry._id);
  }

  /** A batch insert; when the batch cannot go in whole, entries go in one by one and failures are skipped. */
  addAll(entries: Entry[]): void {
    const ids = entries.map((e) => e._id);
    const batchFits =
      new Set(ids).size === ids.length && ids.every((id) => !this.entries.byKey(id));
    if (batchFits) {
      for (const entry of entries) this.entries.insert(entry);
      this.feed.sendAll(ids);
      return;
    }
    console.warn('Error adding entries, trying one by one');
    for (const entry of entries) {
      try {
        this.add(entry);
      } catch {
        console.error(`Error adding entry ${entry._id}`);
      }
    }
  }

  private storedEntry(id: EntryId): Entry {
    const stored = this.entries.byKey(id);
    if (!stored) throw new Error(`Entry (${id}) not found`);
    return stored;
  }

  update(id: EntryId, partial: object): Entry {
    const merged = this.entries.merge(this.storedEntry(id), partial);
    this.feed.send(id);
    return merged;
  }

  /** A colour marks the entry; public and glow only count with a colour. */
  mark(id: EntryId, color: string | undefined, isPublic: boolean, glow: boolean): void {
    this.update(id, {
      color: color ?? null,
      colorPublic: color && isPublic ? true : null,
      colorGlow: color && glow ? true : null,
    });
  }

  pause(id: EntryId): void {
    this.update(id, { paused: true });
  }

  unpause(id: EntryId): void {
    this.update(id, { paused: false });
  }

  /** Removes the entry and the relations naming it as `entryId`; nothing when it is not stored. */
  removeById(id: EntryId): void {
    const stored = this.entries.byKey(id);
    if (!stored) return;
    this.entries.remove(stored);
    this.feed.send(id);
    this.removeRelations(this.relations.find({ entryId: id }));
  }

  // Relations

  /** Relates the entry to a discipline and stage, or moves the existing relation there. */
  assign(
    entryId: EntryId,
    tournamentId: TournamentId,
    disciplineId: DisciplineId,
    stageId: StageId,
    order?: number,
    groupId?: GroupId,
    entryMeta?: EntryMeta,
  ): void {
    const entry = this.storedEntry(entryId);
    const _id = entryRelationId(entryId, disciplineId, stageId);
    if (this.relations.byKey(_id)) {
      this.updateAssignment(entryId, stageId, groupId, order);
      return;
    }
    const relation: EntryRelation = {
      _id,
      entryId,
      playerIds: playerIdsOf(entry),
      tournamentId,
      disciplineId,
      stageId,
      groupId,
      order: order ?? this.nextCheckInOrder(),
      entryMeta,
    };
    this.relations.insert(dropUndefined(relation));
    this.assignmentChanges$.send(this.relations.byKey(_id)!);
  }

  /** The k-th entry (from 1) gets the order k when the order is replaced. */
  assignAll(
    entryIds: EntryId[],
    tournamentId: TournamentId,
    disciplineId: DisciplineId,
    stageId: StageId,
    groupId: GroupId | undefined,
    replaceOrder: boolean,
    entryMeta?: EntryMeta,
  ): void {
    entryIds.forEach((entryId, i) =>
      this.assign(
        entryId,
        tournamentId,
        disciplineId,
        stageId,
        replaceOrder ? i + 1 : undefined,
        groupId,
        entryMeta,
      ),
    );
  }

  private nextCheckInOrder(): number {
    let highest = 0;
    for (const relation of this.relations.all())
      if (relation.order > highest) highest = relation.order;
    return highest + 1;
  }

  /** Moves the first relation of the entry in the stage to the group (none: out of any group). */
  updateAssignment(entryId: EntryId, stageId: StageId, groupId?: GroupId, order?: number): void {
    this.storedEntry(entryId);
    const relation = this.relations.findOne({ entryId, stageId });
    if (!relation) return;
    if (relation.groupId === groupId && order !== undefined && order === relation.order) return;
    const moved = this.relations.merge(relation, {
      order: order ?? relation.order,
      groupId: groupId ?? null,
    });
    this.assignmentChanges$.send(moved);
    this.assignmentChanges$.send(relation);
  }

  /** The k-th entry (from 0) gets the order k when the order is replaced. */
  updateAllAssignments(
    entryIds: EntryId[],
    stageId: StageId,
    groupId: GroupId | undefined,
    replaceOrder: boolean,
  ): void {
    entryIds.forEach((entryId, i) =>
      this.updateAssignment(entryId, stageId, groupId, replaceOrder ? i : undefined),
    );
  }

  /** Every entry of the group leaves it, keeping its order. */
  leaveGroup(groupId: GroupId, stageId: StageId): void {
    for (const relation of this.relations.find({ groupId }))
      this.updateAssignment(relation.entryId, stageId);
  }

  /** Removes the discipline's relations of the entry, also those of teams it belongs to. */
  unassign(entryId: EntryId, disciplineId: DisciplineId): void {
    this.removeRelations(
      this.relations
        .find({ disciplineId })
        .filter((r) => r.entryId === entryId || r.playerIds?.includes(entryId)),
    );
  }

  /** Ids that name no entry are skipped. */
  unassignAll(entryIds: EntryId[], disciplineId: DisciplineId): void {
    for (const entryId of entryIds)
      if (this.entries.byKey(entryId)) this.unassign(entryId, disciplineId);
  }

  unassignFromDiscipline(disciplineId: DisciplineId): void {
    this.removeRelations(this.relations.find({ disciplineId }));
  }

  private removeRelations(relations: EntryRelation[]): void {
    this.relations.remove(relations);
    this.assignmentChanges$.sendAll(relations);
  }

  private setOnRelation(relation: EntryRelation, partial: object): void {
    this.assignmentChanges$.send(this.relations.merge(relation, partial));
  }

  updateCheckInOrder(entryIds: EntryId[], disciplineId: DisciplineId, stageId: StageId): void {
    entryIds.forEach((entryId, order) => {
      const relation = this.relations.findOne({ entryId, disciplineId, stageId });
      if (relation) this.setOnRelation(relation, { order });
    });
  }

  updateDrawOrder(groupId: GroupId, entryIds: EntryId[]): void {
    entryIds.forEach((entryId, drawOrder) => {
      const relation = this.relations.findOne({ entryId, groupId });
      if (relation && relation.drawOrder !== drawOrder) this.setOnRelation(relation, { drawOrder });
    });
  }

  updateBuckets(
    entryId: EntryId,
    disciplineId: DisciplineId,
    stageId: StageId,
    bucketAssignments: BucketAssignment[],
  ): void {
    const relation = this.relations.findOne({ entryId, disciplineId, stageId });
    if (relation)
      this.setOnRelation(relation, { entryMeta: { ...relation.entryMeta, bucketAssignments } });
  }

  private setDeactivated(entryId: EntryId, disciplineId: DisciplineId, deactivated: boolean): void {
    const relation = this.relations.findOne({ entryId, disciplineId });
    if (relation && (relation.deactivated ?? false) !== deactivated)
      this.setOnRelation(relation, { deactivated });
  }

  deactivate(entryId: EntryId, disciplineId: DisciplineId): void {
    this.setDeactivated(entryId, disciplineId, true);
  }

  reactivate(entryId: EntryId, disciplineId: DisciplineId): void {
    this.setDeactivated(entryId, disciplineId, false);
  }

  /** The new entry takes the old one's place in the discipline's relations. */
  replaceInDiscipline(disciplineId: DisciplineId, oldId: EntryId, newId: EntryId): void {
    for (const relation of this.relations.find({ disciplineId })) {
      if (relation.playerIds?.includes(oldId)) {
        this.setOnRelation(relation, {
          playerIds: relation.playerIds.map((p) => (p === oldId ? newId : p)),
        });
      }
    }
    for (const relation of this.relations.find({ disciplineId, entryId: oldId })) {
      this.removeRelations([relation]);
      this.assign(
        newId,
        relation.tournamentId,
        disciplineId,
        relation.stageId,
        relation.order,
        relation.groupId,
      );
    }
  }

  /** Moves the relation to another discipline and stage with the next order; other members are not carried over. */
  updateDisciplineForAssignment(
    entryId: EntryId,
    fromDisciplineId: DisciplineId,
    fromStageId: StageId,
    toDisciplineId: DisciplineId,
    toStageId: StageId,
    groupId?: GroupId,
  ): void {
    const relation = this.relations.byKey(entryRelationId(entryId, fromDisciplineId, fromStageId));
    if (!relation) return;
    this.removeRelations([relation]);
    this.assign(entryId, relation.tournamentId, toDisciplineId, toStageId, undefined, groupId);
  }

  addAllRelations(relations: EntryRelation[]): void {
    for (const relation of relations) this.relations.insert(relation);
    this.assignmentChanges$.sendAll(relations.map((r) => this.relations.byKey(r._id)!));
  }

  // Queries on entries

  findAll(): Entry[] {
    return this.entries.all();
  }

  findById(id: EntryId): Entry | undefined {
    return this.entries.byKey(id);
  }

  findByIds(ids: readonly EntryId[]): Entry[] {
    return this.entries.find({ _id: anyOf(ids) });
  }

  findPlayersByIds(ids: readonly EntryId[]): Entry[] {
    return this.findByIds(ids).filter((e) => PLAYER_TYPES.has(e.type));
  }

  findTeamsByPlayerId(playerId: EntryId): Entry[] {
    return this.entries.where((e) => e.type === 'team' && e.players.includes(playerId));
  }

  findPausedByTournament(_tournamentId: TournamentId): Entry[] {
    return this.entries.where((e) => e.paused === true);
  }

  isPaused(ids: readonly (EntryId | null | undefined)[]): boolean {
    return ids.some((id) => !!id && this.entries.byKey(id)?.paused === true);
  }

  countOnlyTeams(ids: readonly EntryId[]): number {
    return this.findByIds(ids).filter((e) => TEAM_TYPES.has(e.type)).length;
  }

  countOnlyPlayers(ids: readonly EntryId[]): number {
    return this.findByIds(ids).filter((e) => PLAYER_TYPES.has(e.type)).length;
  }

  countTeamsByDiscipline(disciplineId: DisciplineId): number {
    return this.countOnlyTeams(
      distinct(this.relations.find({ disciplineId }).map((r) => r.entryId)),
    );
  }

  countPlayersByDiscipline(disciplineId: DisciplineId): number {
    return this.countOnlyPlayers(
      distinct(this.relations.find({ disciplineId }).map((r) => r.entryId)),
    );
  }

  countTeamsByStage(stageId: StageId): number {
    return this.relations
      .find({ stageId })
      .filter((r) => TEAM_TYPES.has(this.entries.byKey(r.entryId)?.type ?? '')).length;
  }

  countByDiscipline(disciplineId: DisciplineId): number {
    return this.relations.count({ disciplineId });
  }

  countByStage(stageId: StageId): number {
    return this.relations.count({ stageId });
  }

  countByDisciplineAndStage(disciplineId: DisciplineId, stageId: StageId): number {
    return this.relations.count({ disciplineId, stageId });
  }

  // Queries on relations

  private relationsBy(query: Query, options: DeactivationOption = {}): EntryRelation[] {
    const found = this.relations.find(query);
    return sortedByOrder(
      options.includeDeactivated ? found : found.filter((r) => r.deactivated !== true),
    );
  }

  findAllRelations(tournamentId: TournamentId): EntryRelation[] {
    return this.relations.find({ tournamentId });
  }

  findAssignmentsByTournament(tournamentId: TournamentId): EntryRelation[] {
    return sortedByOrder(this.relations.find({ tournamentId }));
  }

  findAssignmentsByDiscipline(
    disciplineId: DisciplineId,
    options?: DeactivationOption,
  ): EntryRelation[] {
    return this.relationsBy({ disciplineId }, options);
  }

  findAssignmentsByDisciplines(
    disciplineIds: DisciplineId[],
    options?: DeactivationOption,
  ): EntryRelation[] {
    return this.relationsBy({ disciplineId: anyOf(disciplineIds) }, options);
  }

  findAssignmentsDisciplineAndStage(
    disciplineId: DisciplineId,
    stageId: StageId,
    options?: DeactivationOption,
  ): EntryRelation[] {
    return this.relationsBy({ disciplineId, stageId }, options);
  }

  findIdsByDiscipline(disciplineId: DisciplineId, options?: DeactivationOption): EntryId[] {
    return distinct(this.findAssignmentsByDiscipline(disciplineId, options).map((r) => r.entryId));
  }

  findIdsByDisciplines(disciplineIds: DisciplineId[], options?: DeactivationOption): EntryId[] {
    return distinct(
      this.findAssignmentsByDisciplines(disciplineIds, options).map((r) => r.entryId),
    );
  }

  findIdsByDisciplineAndStage(
    disciplineId: DisciplineId,
    stageId: StageId,
    options?: DeactivationOption,
  ): EntryId[] {
    return distinct(
      this.findAssignmentsDisciplineAndStage(disciplineId, stageId, options).map((r) => r.entryId),
    );
  }

  findIdsByStage(stageId: StageId, options?: DeactivationOption): EntryId[] {
    return distinct(this.relationsBy({ stageId }, options).map((r) => r.entryId));
  }

  findAssignmentsByGroup(groupId: GroupId): EntryRelation[] {
    return sortedByOrder(this.relations.find({ groupId }));
  }

  findIdsByGroup(groupId: GroupId): EntryId[] {
    return this.findAssignmentsByGroup(groupId).map((r) => r.entryId);
  }

  findIdsWithoutGroup(disciplineIds: DisciplineId[]): EntryId[] {
    return sortedByOrder(
      this.relations.find({ disciplineId: anyOf(disciplineIds) }).filter((r) => !r.groupId),
    ).map((r) => r.entryId);
  }

  findPausedIdsByGroup(groupId: GroupId): EntryId[] {
    return this.findIdsByGroup(groupId).filter((id) => this.entries.byKey(id)?.paused === true);
  }

  findDeactivatedEntryIdsByDiscipline(disciplineIds: DisciplineId[]): EntryId[] {
    return this.relations
      .find({ disciplineId: anyOf(disciplineIds) })
      .filter((r) => r.deactivated === true)
      .map((r) => r.entryId);
  }

  findGroupIdsByEntryId(entryId: EntryId): GroupId[] {
    return this.relations.find({ entryId }).flatMap((r) => (r.groupId ? [r.groupId] : []));
  }

  findStageIdsByEntryId(entryId: EntryId): StageId[] {
    return this.relations.find({ entryId }).map((r) => r.stageId);
  }

  findEntryIdsByTournamentId(tournamentId: TournamentId): EntryId[] {
    return this.relations.find({ tournamentId }).map((r) => r.entryId);
  }

  findPlayerIdsByTournamentId(tournamentId: TournamentId): EntryId[] {
    return distinct(this.relations.find({ tournamentId }).flatMap((r) => r.playerIds ?? []));
  }

  countCheckedInPlayers(tournamentId: TournamentId): number {
    return this.findPlayerIdsByTournamentId(tournamentId).length;
  }

  directAssignmentsByEntryId(tournamentId: TournamentId, entryId: EntryId): EntryRelation[] {
    return this.relations.find({ tournamentId, entryId });
  }

  directAssignmentByEntryIdAndDiscipline(
    tournamentId: TournamentId,
    entryId: EntryId,
    disciplineId: DisciplineId,
  ): EntryRelation | undefined {
    return this.relations.findOne({ tournamentId, entryId, disciplineId });
  }

  allAssignmentsByEntryId(tournamentId: TournamentId, entryId: EntryId): EntryRelation[] {
    return this.allAssignmentsByEntryIds(tournamentId, [entryId]);
  }

  allAssignmentsByEntryIds(
    tournamentId: TournamentId,
    entryIds: readonly EntryId[],
  ): EntryRelation[] {
    return this.relations
      .find({ tournamentId })
      .filter(
        (r) => entryIds.includes(r.entryId) || r.playerIds?.some((p) => entryIds.includes(p)),
      );
  }

  getAssignmentByEntryAndStageId(entryId: EntryId, stageId: StageId): EntryRelation | undefined {
    return this.relations
      .find({ stageId })
      .find((r) => r.entryId === entryId || r.playerIds?.includes(entryId));
  }

  getAssignmentsByPlayerId(tournamentId: TournamentId, playerId: EntryId): EntryRelation[] {
    return this.relations.find({ tournamentId }).filter((r) => r.playerIds?.includes(playerId));
  }

  /** Per discipline the player's relation with the highest order. */
  disciplineAssignmentsByPlayerId(tournamentId: TournamentId, playerId: EntryId): EntryRelation[] {
    const latest = new Map<DisciplineId, EntryRelation>();
    for (const relation of this.getAssignmentsByPlayerId(tournamentId, playerId)) {
      const kept = latest.get(relation.disciplineId);
      if (!kept || relation.order > kept.order) latest.set(relation.disciplineId, relation);
    }
    return [...latest.values()];
  }

  allAssignmentsByDiscipline(disciplineId: DisciplineId): EntryRelation[] {
    return this.relations.find({ disciplineId });
  }

  allGroupsEmpty(disciplineId: DisciplineId): boolean {
    return this.relations.find({ disciplineId }).every((r) => !r.groupId);
  }

  hasAssignment(
    tournamentId: TournamentId,
    entryId: EntryId,
    disciplineId?: DisciplineId,
  ): boolean {
    return (
      this.relations.count(
        disciplineId ? { tournamentId, entryId, disciplineId } : { tournamentId, entryId },
      ) > 0
    );
  }

  hasPlayerAssignment(
    tournamentId: TournamentId,
    playerId: EntryId,
    disciplineId?: DisciplineId,
  ): boolean {
    return this.getAssignmentsByPlayerId(tournamentId, playerId).some(
      (r) => !disciplineId || r.disciplineId === disciplineId,
    );
  }

  clear(): void {
    this.entries.clear();
    this.relations.clear();
  }

  notifyAllChanged(): void {
    this.feed.sendAll(this.entries.all().map((e) => e._id));
    this.assignmentChanges$.sendAll(this.relations.all());
  }
}

function dropUndefined<T extends object>(record: T): T {
  return mergeRecord({} as T, record);
}

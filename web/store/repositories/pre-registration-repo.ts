import type Loki from 'lokijs';
import {
  NO_PARTNER_ID,
  type BucketAssignment,
  type DisciplineId,
  type EntryId,
  type EntryMeta,
  type PreRegistration,
  type TournamentId,
} from '../records/entities';
import { preRegistrationId } from '../records/ids';
import { ChangeFeed, distinct, Repository, sortedByOrder } from './change-feed';
import { playerIdsOf, type EntryRepo } from './entry-repo';
import { RecordCollection } from './record-collection';

export class PreRegistrationRepo extends Repository<PreRegistration> {
  readonly changes$ = new ChangeFeed<PreRegistration>();
  protected readonly feed = this.changes$;
  private readonly preRegistrations: RecordCollection<PreRegistration>;

  constructor(
    db: Loki,
    private readonly entries: EntryRepo,
  ) {
    super();
    this.preRegistrations = new RecordCollection<PreRegistration>(
      db,
      'pre-registration',
      '_id',
      [],
    );
  }

  generateId(entryId: EntryId, tournamentId: TournamentId, disciplineId: DisciplineId): string {
    return preRegistrationId(entryId, tournamentId, disciplineId);
  }

  /** Pre-registers the entry, or sets order and meta of its existing pre-registration. */
  add(
    entryId: EntryId,
    tournamentId: TournamentId,
    disciplineId: DisciplineId,
    order?: number,
    entryMeta?: EntryMeta,
  ): void {
    const entry = this.entries.findById(entryId);
    if (!entry) throw new Error('Entry not found');
    const _id = this.generateId(entryId, tournamentId, disciplineId);
    const stored = this.preRegistrations.byKey(_id);
    if (stored) {
      const partial: Partial<PreRegistration> = {};
      if (order !== undefined) partial.order = order;
      if (entryMeta !== undefined) partial.entryMeta = entryMeta;
      this.feed.send(this.preRegistrations.merge(stored, partial));
      return;
    }
    const record: PreRegistration = {
      _id,
      entryId,
      playerIds: playerIdsOf(entry),
      tournamentId,
      disciplineId,
      order: order ?? this.countByDiscipline(disciplineId),
    };
    if (entryMeta !== undefined) record.entryMeta = entryMeta;
    this.feed.send(this.preRegistrations.insert(record));
  }

  /** The k-th entry gets the order start + k. */
  addMany(
    entryIds: EntryId[],
    tournamentId: TournamentId,
    disciplineId: DisciplineId,
    order?: number,
    entryMeta?: EntryMeta,
  ): void {
    const start = order ?? this.countByDiscipline(disciplineId);
    entryIds.forEach((entryId, k) =>
      this.add(entryId, tournamentId, disciplineId, start + k, entryMeta),
    );
  }

  addAll(records: PreRegistration[]): void {
    for (const record of records) this.feed.send(this.preRegistrations.insert(record));
  }

  /** Each pre-registration of the discipline gets the position of its entry in the list. */
  updateOrder(entryIds: EntryId[], disciplineId: DisciplineId): void {
    for (const record of this.preRegistrations.find({ disciplineId })) {
      this.feed.send(
        this.preRegistrations.merge(record, { order: entryIds.indexOf(record.entryId) }),
      );
    }
  }

  updateBuckets(
    entryId: EntryId,
    disciplineId: DisciplineId,
    bucketAssignments: BucketAssignment[],
  ): void {
    const record = this.preRegistrations.findOne({ entryId, disciplineId });
    if (record)
      this.feed.send(
        this.preRegistrations.merge(record, {
          entryMeta: { ...record.entryMeta, bucketAssignments },
        }),
      );
  }

  /** Removes the discipline's pre-registrations of the entry and of teams it belongs to. */
  remove(entryId: EntryId, disciplineId: DisciplineId): void {
    this.removeAll(
      this.preRegistrations
        .find({ disciplineId })
        .filter((r) => r.entryId === entryId || r.playerIds?.includes(entryId)),
    );
  }

  removeMany(entryIds: EntryId[], disciplineId: DisciplineId): void {
    for (const entryId of entryIds) this.remove(entryId, disciplineId);
  }

  removeByDisciplineId(disciplineId: DisciplineId): void {
    this.removeAll(this.preRegistrations.find({ disciplineId }));
  }

  private removeAll(records: PreRegistration[]): void {
    this.preRegistrations.remove(records);
    this.feed.sendAll(records);
  }

  replaceInDiscipline(disciplineId: DisciplineId, oldId: EntryId, newId: EntryId): void {
    for (const record of this.preRegistrations.find({ disciplineId, entryId: oldId })) {
      this.removeAll([record]);
      this.add(newId, record.tournamentId, disciplineId, record.order);
    }
  }

  findAll(): PreRegistration[] {
    return this.preRegistrations.all();
  }

  findById(id: string): PreRegistration | null {
    return this.preRegistrations.byKey(id) ?? null;
  }

  findByTournament(tournamentId: TournamentId): PreRegistration[] {
    return sortedByOrder(this.preRegistrations.find({ tournamentId }));
  }

  findByDiscipline(disciplineId: DisciplineId): PreRegistration[] {
    return sortedByOrder(this.preRegistrations.find({ disciplineId }));
  }

  findByEntryId(tournamentId: TournamentId, entryId: EntryId): PreRegistration[] {
    return sortedByOrder(this.preRegistrations.find({ tournamentId, entryId }));
  }

  findByPlayerId(tournamentId: TournamentId, playerId: EntryId): PreRegistration[] {
    return sortedByOrder(
      this.preRegistrations.find({ tournamentId }).filter((r) => r.playerIds?.includes(playerId)),
    );
  }

  findByEntryIdAndDiscipline(
    tournamentId: TournamentId,
    entryId: EntryId,
    disciplineId: DisciplineId,
  ): PreRegistration | undefined {
    return this.preRegistrations.findOne({ tournamentId, entryId, disciplineId });
  }

  findByDisciplineAndEntryId(
    disciplineId: DisciplineId,
    entryId: EntryId,
  ): PreRegistration | undefined {
    return this.preRegistrations.findOne({ disciplineId, entryId });
  }

  findPlayerIdsByTournamentId(tournamentId: TournamentId): EntryId[] {
    return distinct(this.findByTournament(tournamentId).flatMap((r) => r.playerIds ?? []));
  }

  countPlayersByTournamentId(tournamentId: TournamentId): number {
    return this.findPlayerIdsByTournamentId(tournamentId).filter((id) => id !== NO_PARTNER_ID)
      .length;
  }

  countByDiscipline(disciplineId: DisciplineId): number {
    return this.preRegistrations.count({ disciplineId });
  }

  countTeamsByDiscipline(disciplineId: DisciplineId): number {
    const ids = this.findByDiscipline(disciplineId).map((r) => r.entryId);
    return ids.length ? this.entries.countOnlyTeams(distinct(ids)) : 0;
  }

  countPlayersByDiscipline(disciplineId: DisciplineId): number {
    const ids = this.findByDiscipline(disciplineId).flatMap((r) => [
      r.entryId,
      ...(r.playerIds ?? []),
    ]);
    return ids.length ? this.entries.countOnlyPlayers(distinct(ids)) : 0;
  }

  clear(): void {
    this.preRegistrations.clear();
  }

  notifyAllChanged(): void {
    this.feed.sendAll(this.preRegistrations.all());
  }
}

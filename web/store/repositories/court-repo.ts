import type Loki from 'lokijs';
import type {
  Court,
  CourtAssignment,
  CourtId,
  DisciplineId,
  GroupId,
  TournamentId,
} from '../records/entities';
import { ChangeFeed, Repository } from './change-feed';
import { anyOf, RecordCollection } from './record-collection';

const byNumber = (a: Court, b: Court) => a.number - b.number;

export class CourtRepo extends Repository<CourtId> {
  readonly changes$ = new ChangeFeed<CourtId>();
  protected readonly feed = this.changes$;
  private readonly courts: RecordCollection<Court>;
  private readonly assignments: RecordCollection<CourtAssignment>;

  constructor(db: Loki) {
    super();
    this.courts = new RecordCollection<Court>(db, 'courts', '_id', []);
    this.assignments = new RecordCollection<CourtAssignment>(db, 'court-assignments', '_id', [
      'tournamentId',
    ]);
  }

  addAll(courts: Court[]): void {
    for (const court of courts) this.courts.insert(court);
    this.feed.sendAll(courts.map((c) => c._id));
  }

  saveAll(courts: Partial<Court>[]): void {
    for (const court of courts) {
      this.courts.upsert(court as Court);
      this.feed.send(court._id!);
    }
  }

  update(courts: Partial<Court>[]): void {
    for (const court of courts) {
      const stored = this.courts.byKey(court._id);
      if (!stored) throw new Error(`Court with id ${court._id} not found`);
      this.courts.merge(stored, court);
      this.feed.send(stored._id);
    }
  }

  saveAllAssignments(assignments: CourtAssignment[]): void {
    for (const assignment of assignments) {
      this.assignments.upsert(assignment);
      this.feed.send(assignment.courtId);
    }
  }

  /** Removes the courts and their assignments. */
  removeById(courtIds: CourtId[]): void {
    const courts = this.courts.find({ _id: anyOf(courtIds) });
    const assignments = this.assignments.find({ courtId: anyOf(courtIds) });
    this.courts.remove(courts);
    this.assignments.remove(assignments);
    this.feed.sendAll(courts.map((c) => c._id));
    this.feed.sendAll(assignments.map((a) => a.courtId));
  }

  private removeFromAssignments(member: 'groupIds' | 'disciplineIds', id: string): void {
    for (const assignment of this.assignments.all()) {
      const ids = assignment[member] as string[] | undefined;
      if (!ids?.includes(id)) continue;
      this.assignments.merge(assignment, { [member]: ids.filter((x) => x !== id) });
      this.feed.send(assignment.courtId);
    }
  }

  removeGroupIdFromAssignments(groupId: GroupId): void {
    this.removeFromAssignments('groupIds', groupId);
  }

  removeDisciplineIdFromAssignments(disciplineId: DisciplineId): void {
    this.removeFromAssignments('disciplineIds', disciplineId);
  }

  findById(id: CourtId): Court | undefined {
    return this.courts.byKey(id);
  }

  findByIds(ids: CourtId[]): Court[] {
    return this.courts.find({ _id: anyOf(ids) });
  }

  /** Courts belong to the one tournament of the database. */
  findAll(_tournamentId?: TournamentId): Court[] {
    return this.courts.all().sort(byNumber);
  }

  /** Court ids by number; only courts with an active assignment unless all. */
  findIdsByTournamentId(tournamentId: TournamentId, all = false): CourtId[] {
    const active = new Set(
      this.assignments.find({ tournamentId, active: true }).map((a) => a.courtId),
    );
    return this.findAll()
      .filter((c) => all || active.has(c._id))
      .map((c) => c._id);
  }

  findAllAssignments(tournamentId: TournamentId): CourtAssignment[] {
    return this.assignments.find({ tournamentId });
  }

  findAssignmentsByDisciplineIds(disciplineIds: DisciplineId[]): CourtAssignment[] {
    return this.assignments.where((a) => a.disciplineIds?.some((d) => disciplineIds.includes(d)));
  }

  findAssignmentsByGroupId(groupId: GroupId): CourtAssignment[] {
    return this.assignments.where((a) => a.groupIds?.includes(groupId));
  }

  getAssignmentByCourtId(
    tournamentId: TournamentId,
    courtId: CourtId,
  ): CourtAssignment | undefined {
    return this.assignments.findOne({ tournamentId, courtId });
  }

  clear(): void {
    this.courts.clear();
    this.assignments.clear();
  }

  notifyAllChanged(): void {
    this.feed.sendAll(this.courts.all().map((c) => c._id));
  }
}

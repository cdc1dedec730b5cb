import { filter, map, merge, Observable } from 'rxjs';
import type {
  Discipline,
  DisciplineId,
  Entry,
  EntryFeePayment,
  EntryId,
  EntryRelation,
  GroupId,
  PreRegistration,
  StageId,
  Tournament,
  TournamentId,
} from '../records/entities';
import type { DeactivationOption } from '../repositories/entry-repo';
import { requireId, TournamentStructureStreams } from './structure-streams';

/**
 * Live answers for the views: each stream emits its query's result at once and
 * again after every feed event that passes its filter. Filters run before queries.
 */
export class TournamentStreams extends TournamentStructureStreams {
  // Entries and assignments

  /** One shared stream per entry id. */
  entry(entryId: EntryId): Observable<Entry | undefined> {
    requireId('Entry', entryId);
    let stream = this.entryStreams.get(entryId);
    if (!stream) {
      stream = this.shared(
        this.routed(this.feeds.entries, { ids: [entryId] }, () =>
          this.reader.entryOrNullById(entryId),
        ),
      );
      this.entryStreams.set(entryId, stream);
    }
    return stream;
  }

  player(playerId: EntryId): Observable<Entry | undefined> {
    requireId('Player', playerId);
    return this.entry(playerId);
  }

  allEntriesForTournament(): Observable<Entry[]> {
    return this.entries$;
  }

  allTeams(): Observable<Entry[]> {
    return this.entries$.pipe(map((entries) => entries.filter((e) => e.type === 'team')));
  }

  allTeamNames(): Observable<Entry[]> {
    return this.entries$.pipe(map((entries) => entries.filter((e) => e.type === 'team_name')));
  }

  pausedEntries(tournamentId: TournamentId): Observable<Entry[]> {
    requireId('Tournament', tournamentId);
    return this.follow(this.feeds.entries, () =>
      this.db.entries.findPausedByTournament(tournamentId),
    );
  }

  private assignments<R>(
    query: () => R,
    passes?: (relation: EntryRelation) => boolean,
  ): Observable<R> {
    return this.follow(this.feeds.assignments, query, passes);
  }

  directAssignmentsByEntryId(
    tournamentId: TournamentId,
    entryId: EntryId,
  ): Observable<EntryRelation[]> {
    return this.assignments(
      () => this.reader.directAssignmentsByEntryId(tournamentId, entryId),
      (r) => r.entryId === entryId,
    );
  }

  directAssignmentByEntryIdAndDiscipline(
    tournamentId: TournamentId,
    entryId: EntryId,
    disciplineId: DisciplineId,
  ): Observable<EntryRelation | undefined> {
    return this.assignments(
      () => this.reader.directAssignmentByEntryIdAndDiscipline(tournamentId, entryId, disciplineId),
      (r) => r.entryId === entryId && r.disciplineId === disciplineId,
    );
  }

  assignmentsByEntryId(
    tournamentId: TournamentId,
    entryIds: EntryId[],
  ): Observable<EntryRelation[]> {
    return this.assignments(
      () => this.reader.assignmentsByEntryIds(tournamentId, entryIds),
      (r) => entryIds.includes(r.entryId) || (r.playerIds ?? []).some((p) => entryIds.includes(p)),
    );
  }

  assignmentsByDiscipline(disciplineId: DisciplineId): Observable<EntryRelation[]> {
    return this.assignments(
      () => this.reader.assignmentsByDiscipline(disciplineId),
      (r) => r.disciplineId === disciplineId,
    );
  }

  private playerFilter(tournamentId: TournamentId, playerId: EntryId) {
    return (r: EntryRelation) =>
      r.tournamentId === tournamentId && (r.playerIds ?? []).includes(playerId);
  }

  assignmentsByPlayerId(
    tournamentId: TournamentId,
    playerId: EntryId,
  ): Observable<EntryRelation[]> {
    return this.assignments(
      () => this.reader.assignmentsByPlayerId(tournamentId, playerId),
      this.playerFilter(tournamentId, playerId),
    );
  }

  disciplineAssignmentsByPlayerId(
    tournamentId: TournamentId,
    playerId: EntryId,
  ): Observable<EntryRelation[]> {
    return this.assignments(
      () => this.reader.disciplineAssignmentsByPlayerId(tournamentId, playerId),
      this.playerFilter(tournamentId, playerId),
    );
  }

  isEntryCheckedIn(tournamentId: TournamentId, entryId: EntryId): Observable<boolean> {
    return this.assignments(
      () => this.reader.isEntryCheckedIn(tournamentId, entryId),
      (r) => r.tournamentId === tournamentId && r.entryId === entryId,
    );
  }

  allCheckedInPlayers(tournamentId: TournamentId): Observable<EntryId[]> {
    return this.assignments(() => this.reader.playerIdsByTournament(tournamentId));
  }

  checkedInPlayerCount(tournamentId: TournamentId): Observable<number> {
    return this.assignments(() => this.reader.numberOfCheckedInPlayers(tournamentId));
  }

  entriesByDiscipline(
    disciplineId: DisciplineId,
    options?: DeactivationOption,
  ): Observable<EntryId[]> {
    return this.assignments(
      () => this.reader.entryIdsByDiscipline(disciplineId, options),
      (r) => r.disciplineId === disciplineId,
    );
  }

  entriesByStage(stageId: StageId, options?: DeactivationOption): Observable<EntryId[]> {
    return this.assignments(
      () => this.db.entries.findIdsByStage(stageId, options),
      (r) => r.stageId === stageId,
    );
  }

  entriesDisciplineAndStage(
    disciplineId: DisciplineId,
    stageId: StageId,
    options?: DeactivationOption,
  ): Observable<EntryId[]> {
    return this.assignments(
      () => this.reader.entryIdsByDisciplineAndStage(disciplineId, stageId, options),
      (r) => r.disciplineId === disciplineId && r.stageId === stageId,
    );
  }

  /** Decided when requested: the first stage at that moment, or the whole discipline without stages. */
  entriesOfFirstStage(
    disciplineId: DisciplineId,
    options?: DeactivationOption,
  ): Observable<EntryId[]> {
    const first = this.reader.stagesByDiscipline(disciplineId)[0];
    return first
      ? this.entriesDisciplineAndStage(disciplineId, first._id, options)
      : this.entriesByDiscipline(disciplineId, options);
  }

  entriesGroupedByDisciplines(
    tournamentId: TournamentId,
  ): Observable<{ disciplineId: DisciplineId; entryIds: EntryId[] }[]> {
    return this.assignments(() => this.reader.entriesGroupedByDisciplines(tournamentId));
  }

  entryCountByDiscipline(disciplineId: DisciplineId): Observable<number> {
    return this.assignments(() => this.reader.numberOfEntriesInDiscipline(disciplineId));
  }

  entryCountInFirstStage(disciplineId: DisciplineId): Observable<number> {
    return this.assignments(() => this.reader.numberOfEntriesInFirstStage(disciplineId));
  }

  entriesWithoutGroup(disciplineId: DisciplineId): Observable<EntryId[]> {
    requireId('Discipline', disciplineId);
    return this.assignments(
      () => this.reader.entriesWithoutGroup([disciplineId]),
      (r) => r.disciplineId === disciplineId && !r.groupId,
    );
  }

  entriesByGroupId(groupId: GroupId): Observable<EntryId[]> {
    if (!groupId) throw new Error(`groupId is ${groupId}`);
    return this.assignments(
      () => this.db.entries.findIdsByGroup(groupId),
      (r) => r.groupId === groupId,
    );
  }

  // Pre-registrations and entry fees

  private preRegistrationsFeed<R>(
    query: () => R,
    passes?: (p: PreRegistration) => boolean,
  ): Observable<R> {
    return this.follow(this.feeds.preRegistrations, query, passes);
  }

  preRegistrationsByEntryId(
    tournamentId: TournamentId,
    entryId: EntryId,
  ): Observable<PreRegistration[]> {
    return this.preRegistrationsFeed(
      () => this.reader.preRegistrationsByEntryId(tournamentId, entryId),
      (p) =>
        p.tournamentId === tournamentId &&
        (p.entryId === entryId || (p.playerIds ?? []).includes(entryId)),
    );
  }

  preRegistrationsByPlayerId(
    tournamentId: TournamentId,
    playerId: EntryId,
  ): Observable<PreRegistration[]> {
    return this.preRegistrationsFeed(
      () => this.reader.preRegistrationsByPlayerId(tournamentId, playerId),
      (p) => p.tournamentId === tournamentId && (p.playerIds ?? []).includes(playerId),
    );
  }

  preRegistrationByEntryIdAndDiscipline(
    tournamentId: TournamentId,
    entryId: EntryId,
    disciplineId: DisciplineId,
  ): Observable<PreRegistration | undefined> {
    return this.preRegistrationsFeed(
      () => this.reader.preRegistrationByEntryIdAndDiscipline(tournamentId, entryId, disciplineId),
      (p) => p.tournamentId === tournamentId && p.entryId === entryId,
    );
  }

  allPreRegisteredPlayerIds(tournamentId: TournamentId): Observable<EntryId[]> {
    return this.preRegistrationsFeed(() =>
      this.reader.preRegisteredPlayerIdsByTournament(tournamentId),
    );
  }

  preRegistrationEntriesByTournament(tournamentId: TournamentId): Observable<Entry[]> {
    return this.follow(
      merge(this.feeds.preRegistrations, this.feeds.entries, this.feeds.assignments),
      () => this.reader.preRegistrationEntriesByTournament(tournamentId),
    );
  }

  simplePreregisteredPlayerCount(tournamentId: TournamentId): Observable<number> {
    return this.preRegistrationsFeed(() =>
      this.reader.simpleNumberOfPreRegisteredPlayers(tournamentId),
    );
  }

  preRegisteredPlayerCount(tournamentId: TournamentId): Observable<string> {
    return this.preRegistrationsFeed(() => {
      const { num, waitingList } = this.reader.numberOfPreRegisteredPlayers(tournamentId);
      return `${num} + ${waitingList}`;
    });
  }

  preRegistrationsByDiscipline(disciplineId: DisciplineId): Observable<PreRegistration[]> {
    return this.preRegistrationsFeed(
      () => this.reader.preRegistrationsByDiscipline(disciplineId),
      (p) => p.disciplineId === disciplineId,
    );
  }

  preRegisteredEntriesByDiscipline(disciplineId: DisciplineId): Observable<EntryId[]> {
    return this.preRegistrationsFeed(
      () => this.reader.preRegistrationEntryIdsByDiscipline(disciplineId),
      (p) => p.disciplineId === disciplineId,
    );
  }

  preRegisteredEntryCountByDiscipline(disciplineId: DisciplineId): Observable<number> {
    return this.preRegistrationsFeed(
      () => this.reader.numberOfPreRegistrationEntriesByDiscipline(disciplineId),
      (p) => p.disciplineId === disciplineId,
    );
  }

  hasUnPaidDisciplines(tournamentId: TournamentId, playerId: EntryId): Observable<boolean> {
    const feed = merge(
      this.feeds.payments.pipe(filter((p: EntryFeePayment) => p.playerId === playerId)),
      this.feeds.assignments.pipe(
        filter((r: EntryRelation) => (r.playerIds ?? []).includes(playerId)),
      ),
    );
    return this.follow(feed, () => this.reader.hasUnPaidDisciplines(tournamentId, playerId));
  }

  entryFeePaymentByPlayerAndDiscipline(
    playerId: EntryId,
    disciplineId: DisciplineId,
  ): Observable<EntryFeePayment | undefined> {
    return this.follow(
      this.feeds.payments,
      () => this.reader.entryFeePaymentByPlayerAndDiscipline(playerId, disciplineId),
      (p) => p.playerId === playerId && p.disciplineId === disciplineId,
    );
  }

  isDisciplineUnpaid(playerId: EntryId, disciplineId: DisciplineId): Observable<boolean> {
    return this.entryFeePaymentByPlayerAndDiscipline(playerId, disciplineId).pipe(
      map((p) => p?.paid !== true),
    );
  }
}

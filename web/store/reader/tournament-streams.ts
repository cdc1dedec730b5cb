import {
  asyncScheduler,
  catchError,
  debounceTime,
  EMPTY,
  filter,
  map,
  merge,
  Observable,
  shareReplay,
  startWith,
  Subject,
  type SchedulerLike,
} from 'rxjs';
import type {
  ActiveMatch,
  Court,
  CourtId,
  Discipline,
  DisciplineId,
  Entry,
  EntryFeePayment,
  EntryId,
  EntryRelation,
  Group,
  GroupId,
  Match,
  MatchId,
  PreRegistration,
  Reannouncement,
  Round,
  RoundId,
  Stage,
  StageId,
  StandingsRow,
  Tournament,
  TournamentId,
  TournamentState,
} from '../records/entities';
import type { DeactivationOption } from '../repositories/entry-repo';
import type { TournamentDatabase } from '../database/tournament-database';
import type {
  NextMatchesOptions,
  RunningStagesOptions,
  TournamentReader,
} from './tournament-reader';
import type { Transaction } from '../transactions/transaction';

const SEED = Symbol('seed');
type Seeded<I> = I | typeof SEED;

const isValue = <T>(value: T | null | undefined): value is T =>
  value !== null && value !== undefined;

function requireId(label: string, value: unknown): void {
  if (value === undefined || value === null || value === '')
    throw new Error(`${label} id is ${value}`);
}

/**
 * Live answers for the views: each stream emits its query's result at once and
 * again after every feed event that passes its filter. Filters run before queries.
 */
export class TournamentStreams {
  readonly transactionStream = new Subject<Transaction>();
  readonly entries$: Observable<Entry[]>;
  private readonly entryStreams = new Map<EntryId, Observable<Entry | undefined>>();

  constructor(
    private readonly db: TournamentDatabase,
    private readonly reader: TournamentReader,
    private readonly scheduler: SchedulerLike = asyncScheduler,
  ) {
    this.entries$ = this.shared(this.follow(db.entries.changes$, () => db.entries.findAll()));
  }

  /** Re-runs the query for the seed and every passing event of the feed. */
  private follow<I, R>(
    feed: Observable<I>,
    query: () => R,
    passes?: (item: I) => boolean,
  ): Observable<R> {
    const events: Observable<Seeded<I>> = passes ? feed.pipe(filter(passes)) : feed;
    return events.pipe(
      startWith(SEED),
      map(() => query()),
    );
  }

  /** One subscription for all subscribers; a subscriber after the last one left starts afresh. */
  private shared<R>(stream: Observable<R>): Observable<R> {
    return stream.pipe(shareReplay({ bufferSize: 1, refCount: true }));
  }

  private present<R>(stream: Observable<R | null | undefined>): Observable<R> {
    return stream.pipe(filter(isValue));
  }

  private get feeds() {
    const db = this.db;
    return {
      tournament: db.tournaments.changes$,
      disciplines: db.disciplines.changes$,
      stages: db.stages.changes$,
      groups: db.groups.changes,
      rounds: db.rounds.changes,
      matches: db.matches.changes,
      entries: db.entries.changes$,
      assignments: db.entries.assignmentChanges$,
      preRegistrations: db.preRegistrations.changes$,
      standings: db.standings.changes$,
      courts: db.courts.changes$,
      activeMatches: db.activeMatches.changes$,
      reannouncements: db.reannouncements.changes$,
      payments: db.entryFeePayments.changes$,
    };
  }

  // Tournament, disciplines and stages

  tournament(tournamentId: TournamentId): Observable<Tournament> {
    return this.follow(this.feeds.tournament, () => this.reader.tournamentById(tournamentId));
  }

  tournamentState(tournamentId: TournamentId): Observable<TournamentState> {
    return this.tournament(tournamentId).pipe(map((t) => t.state));
  }

  disciplines(tournamentId: TournamentId): Observable<Discipline[]> {
    return this.follow(this.feeds.disciplines, () =>
      this.reader.disciplinesByTournament(tournamentId),
    );
  }

  plannedDisciplines(tournamentId: TournamentId): Observable<Discipline[]> {
    return this.follow(this.feeds.disciplines, () =>
      this.reader.plannedDisciplinesByTournament(tournamentId),
    );
  }

  runningDisciplines(tournamentId: TournamentId): Observable<Discipline[]> {
    return this.follow(this.feeds.disciplines, () =>
      this.reader.runningDisciplinesByTournament(tournamentId),
    );
  }

  disciplineById(disciplineId: DisciplineId): Observable<Discipline> {
    return this.present(
      this.follow(this.feeds.disciplines, () => this.reader.disciplineOrNullById(disciplineId)),
    );
  }

  disciplinesByIds(disciplineIds: DisciplineId[]): Observable<Discipline[]> {
    return this.follow(this.feeds.disciplines, () => this.reader.disciplinesByIds(disciplineIds));
  }

  plannedStages(tournamentId: TournamentId): Observable<Stage[]> {
    return this.follow(this.feeds.stages, () =>
      this.reader.plannedStagesByTournament(tournamentId),
    );
  }

  activeStages(
    tournamentId: TournamentId,
    options: RunningStagesOptions = {},
  ): Observable<Stage[]> {
    return this.follow(merge(this.feeds.stages, this.feeds.disciplines), () =>
      this.reader.runningStagesByTournament(tournamentId, options),
    );
  }

  disciplineNameByStage(stageId: StageId): Observable<{ shortName: string; name: string }> {
    return this.follow(this.feeds.stages, () => this.reader.disciplineNameByStage(stageId));
  }

  disciplineIdsByStage(stageId: StageId): Observable<DisciplineId[]> {
    return this.follow(this.feeds.stages, () => this.reader.disciplineIdsByStage(stageId));
  }

  anyStageTrigger(): Observable<StageId> {
    return this.feeds.stages;
  }

  stageById(stageId: StageId): Observable<Stage> {
    requireId('Stage', stageId);
    return this.present(
      this.follow(
        this.feeds.stages,
        () => this.reader.stageOrNullById(stageId),
        (id) => id === stageId,
      ),
    );
  }

  stagesByDiscipline(disciplineId: DisciplineId): Observable<Stage[]> {
    requireId('Discipline', disciplineId);
    return this.follow(this.feeds.stages, () => this.reader.stagesByDiscipline(disciplineId));
  }

  readyStages(tournamentId: TournamentId): Observable<Stage[]> {
    return this.follow(this.feeds.stages, () => this.reader.readyStages(tournamentId));
  }

  latestStageByDiscipline(disciplineId: DisciplineId): Observable<Stage> {
    requireId('Discipline', disciplineId);
    return this.follow(this.feeds.stages, () => this.reader.latestStageByDiscipline(disciplineId));
  }

  // Entries and assignments

  /** One shared stream per entry id. */
  entry(entryId: EntryId): Observable<Entry | undefined> {
    requireId('Entry', entryId);
    let stream = this.entryStreams.get(entryId);
    if (!stream) {
      stream = this.shared(
        this.follow(
          this.feeds.entries,
          () => this.reader.entryOrNullById(entryId),
          (id) => id === entryId,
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

  // Groups, rounds and matches

  anyGroupTrigger(): Observable<GroupId> {
    return this.feeds.groups;
  }

  groupsByTournament(tournamentId: TournamentId): Observable<Group[]> {
    requireId('Tournament', tournamentId);
    return this.follow(this.feeds.groups, () => this.reader.groupsByTournament(tournamentId));
  }

  groupsByDiscipline(disciplineId: DisciplineId): Observable<Group[]> {
    requireId('Discipline', disciplineId);
    return this.follow(this.feeds.groups, () => this.reader.groupsByDisciplines([disciplineId]));
  }

  groupsByStage(stageId: StageId): Observable<Group[]> {
    requireId('Stage', stageId);
    return this.follow(this.feeds.groups, () => this.reader.groupsByStage(stageId));
  }

  /** A failing read ends the stream quietly. */
  groupById(groupId: GroupId): Observable<Group> {
    requireId('Group', groupId);
    return this.present(
      this.follow(
        this.feeds.groups,
        () => this.reader.groupOrNullById(groupId),
        (id) => id === groupId,
      ),
    ).pipe(catchError(() => EMPTY));
  }

  maxPlannedRoundsByGroup(groupId: GroupId): Observable<number> {
    requireId('Group', groupId);
    return this.follow(this.feeds.groups, () => this.reader.maxPlannedRoundsByGroup(groupId));
  }

  minPlannedRoundsByGroup(groupId: GroupId): Observable<number> {
    requireId('Group', groupId);
    return this.follow(this.feeds.groups, () => this.reader.minPlannedRoundsByGroup(groupId));
  }

  roundIdsByStage(stageId: StageId): Observable<RoundId[][]> {
    if (!stageId) throw new Error(`stage id is ${stageId}`);
    return this.follow(this.feeds.rounds, () => this.reader.roundIdsByStage(stageId));
  }

  roundIdsByGroup(groupId: GroupId): Observable<RoundId[]> {
    requireId('Group', groupId);
    return this.follow(this.feeds.rounds, () => this.reader.roundIdsByGroup(groupId));
  }

  roundById(roundId: RoundId): Observable<Round> {
    requireId('Round', roundId);
    return this.present(
      this.follow(
        this.feeds.rounds,
        () => this.reader.roundOrNullById(roundId),
        (id) => id === roundId,
      ),
    );
  }

  lastRoundNumByGroup(groupId: GroupId): Observable<number> {
    requireId('Group', groupId);
    return this.follow(this.feeds.rounds, () => this.reader.lastRoundNumberByGroup(groupId));
  }

  anyMatchTrigger(): Observable<MatchId> {
    return this.feeds.matches;
  }

  matchIdsByRound(
    roundId: RoundId,
    options: { includeSkipped?: boolean } = {},
  ): Observable<MatchId[]> {
    requireId('Round', roundId);
    return this.follow(this.feeds.matches, () => this.db.matches.findIdsByRound(roundId, options));
  }

  matchesByRound(roundId: RoundId): Observable<Match[]> {
    requireId('Round', roundId);
    return this.follow(this.feeds.matches, () => this.reader.matchesByRound(roundId));
  }

  matchById(matchId: MatchId): Observable<Match> {
    requireId('Match', matchId);
    return this.present(
      this.follow(
        this.feeds.matches,
        () => this.reader.matchOrNullById(matchId),
        (id) => id === matchId,
      ),
    );
  }

  matchesByIds(matchIds: MatchId[]): Observable<Match[]> {
    return this.follow(this.feeds.matches, () => this.reader.matchesByIds(matchIds));
  }

  matchesByEntryAndStage(
    entryIds: EntryId[],
    stageId: StageId,
    options: { normalizeEntries?: 'left' | 'right' } = {},
  ): Observable<Match[]> {
    return this.follow(this.feeds.matches, () =>
      this.reader.matchesByEntryAndStage(entryIds, stageId, options),
    );
  }

  currentRoundNumByGroup(groupId: GroupId): Observable<number> {
    requireId('Group', groupId);
    return this.follow(this.feeds.matches, () => this.reader.currentRoundNumberByGroup(groupId));
  }

  nextMatchesByTournament(
    tournamentId: TournamentId,
    options: NextMatchesOptions = {},
  ): Observable<Match[]> {
    requireId('Tournament', tournamentId);
    return this.follow(merge(this.feeds.matches, this.feeds.activeMatches), () =>
      this.reader.allNextMatches(tournamentId, options),
    );
  }

  previousMatchesByTournament(tournamentId: TournamentId): Observable<Match[]> {
    requireId('Tournament', tournamentId);
    return this.follow(merge(this.feeds.matches, this.feeds.activeMatches), () =>
      this.reader.allPreviousMatches(tournamentId),
    );
  }

  /** Every row of the group, paused and deactivated ones included. */
  standingsByGroup(groupId: GroupId): Observable<StandingsRow[]> {
    requireId('Group', groupId);
    return this.follow(
      this.feeds.standings,
      () => this.db.standings.findByGroup(groupId),
      (item) => item.groupId === groupId,
    );
  }

  standingsEntryInStage(entryId: EntryId, stageId: StageId): Observable<StandingsRow | undefined> {
    return this.follow(this.feeds.standings, () =>
      this.reader.standingsEntryInStage(entryId, stageId),
    );
  }

  // Courts, active matches and reannouncements

  courtById(courtId: CourtId): Observable<Court | undefined> {
    requireId('Court', courtId);
    return this.follow(
      this.feeds.courts,
      () => this.reader.courtById(courtId),
      (id) => id === courtId,
    );
  }

  courtsByIds(courtIds: CourtId[]): Observable<Court[]> {
    if (!courtIds?.length)
      throw new Error(`Court ids are ${courtIds?.length === 0 ? '' : courtIds}`);
    return this.follow(
      this.feeds.courts,
      () => this.reader.courtsByIds(courtIds),
      (id) => courtIds.includes(id),
    );
  }

  courtsByTournament(tournamentId: TournamentId): Observable<Court[]> {
    requireId('Tournament', tournamentId);
    return this.follow(this.feeds.courts, () => this.reader.courtsByTournament(tournamentId));
  }

  courtIdsByTournament(
    tournamentId: TournamentId,
    options: { includeDeactivated?: boolean } = {},
  ): Observable<CourtId[]> {
    requireId('Tournament', tournamentId);
    return this.follow(merge(this.feeds.courts, this.feeds.activeMatches), () =>
      this.reader.courtIdsByTournament(tournamentId, options),
    );
  }

  courtsByMatch(matchId: MatchId): Observable<Court[]> {
    requireId('Match', matchId);
    return this.follow(
      this.feeds.activeMatches,
      () =>
        this.reader.courtsByIds(this.reader.activeMatchByMatchId(matchId).map((a) => a.courtId)),
      (a: ActiveMatch) => a.matchId === matchId,
    );
  }

  /** Waits for 10 ms without a further event of the court before reading. */
  activeMatchByCourt(
    tournamentId: TournamentId,
    courtId: CourtId,
  ): Observable<ActiveMatch | undefined> {
    requireId('Court', courtId);
    requireId('Tournament', tournamentId);
    return this.feeds.activeMatches.pipe(
      filter((a: ActiveMatch) => a.courtId === courtId),
      startWith(SEED),
      debounceTime(10, this.scheduler),
      map(() => this.reader.activeMatchByCourt(tournamentId, courtId)),
    );
  }

  activeMatchesByEntry(entryId: EntryId): Observable<ActiveMatch[]> {
    requireId('Entry', entryId);
    return this.follow(
      this.feeds.activeMatches,
      () => this.reader.activeMatchesByEntry(entryId),
      (a: ActiveMatch) => (a.entryIds ?? []).includes(entryId),
    );
  }

  unannouncedActiveMatches(tournamentId: TournamentId): Observable<ActiveMatch[]> {
    requireId('Tournament', tournamentId);
    return this.follow(this.feeds.activeMatches, () =>
      this.reader.unannouncedActiveMatches(tournamentId),
    );
  }

  /** The name is spelled so by its callers. */
  reannoucements(tournamentId: TournamentId): Observable<Reannouncement[]> {
    return this.follow(this.feeds.reannouncements, () =>
      this.reader.reannouncementsByTournament(tournamentId),
    );
  }

  reannouncementsByMatch(matchId: MatchId): Observable<Reannouncement[]> {
    return this.follow(
      this.feeds.reannouncements,
      () => this.reader.reannouncementsByMatch(matchId),
      (r: Reannouncement) => r.matchId === matchId,
    );
  }
}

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
  EntryId,
  Group,
  GroupId,
  Match,
  MatchId,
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
import type { TournamentDatabase } from '../database/tournament-database';
import type {
  NextMatchesOptions,
  RunningStagesOptions,
  TournamentReader,
} from './tournament-reader';
import type { ChangeFeed } from '../repositories/change-feed';
import type { Transaction } from '../transactions/transaction';
import { FeedRouter, type Route } from './stream-router';

export const SEED = Symbol('seed');
export type Seeded<I> = I | typeof SEED;

export const isValue = <T>(value: T | null | undefined): value is T =>
  value !== null && value !== undefined;

export function requireId(label: string, value: unknown): void {
  if (value === undefined || value === null || value === '')
    throw new Error(`${label} id is ${value}`);
}

/**
 * Live answers about the tournament's structure: tournament, disciplines, stages, groups, rounds,
 * matches and courts.
 */
export abstract class TournamentStructureStreams {
  readonly transactionStream = new Subject<Transaction>();
  readonly entries$: Observable<Entry[]>;
  protected readonly entryStreams = new Map<EntryId, Observable<Entry | undefined>>();
  private readonly routers = new Map<ChangeFeed<unknown>, FeedRouter>();

  constructor(
    protected readonly db: TournamentDatabase,
    protected readonly reader: TournamentReader,
    private readonly scheduler: SchedulerLike = asyncScheduler,
  ) {
    this.entries$ = this.shared(this.follow(db.entries.changes$, () => db.entries.findAll()));
  }

  /** Re-runs the query for the seed and every passing event of the feed. */
  protected follow<I, R>(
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

  /**
   * Like `follow`, but the query re-runs only for the feed's events on the route: a
   * change reaches the streams of its record, group or round, not every open stream.
   */
  protected routed<I, R>(feed: ChangeFeed<I>, route: Route, query: () => R): Observable<R> {
    const key = feed as ChangeFeed<unknown>;
    let router = this.routers.get(key);
    if (!router) this.routers.set(key, (router = new FeedRouter(key)));
    return router.follow(route, query);
  }

  /** One subscription for all subscribers; a subscriber after the last one left starts afresh. */
  protected shared<R>(stream: Observable<R>): Observable<R> {
    return stream.pipe(shareReplay({ bufferSize: 1, refCount: true }));
  }

  private present<R>(stream: Observable<R | null | undefined>): Observable<R> {
    return stream.pipe(filter(isValue));
  }

  protected get feeds() {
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
      this.routed(this.feeds.stages, { ids: [stageId] }, () => this.reader.stageOrNullById(stageId)),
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

  // Groups, rounds and matches

  anyGroupTrigger(): Observable<GroupId> {
    return this.feeds.groups;
  }

  anyRoundTrigger(): Observable<RoundId> {
    return this.feeds.rounds;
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
      this.routed(this.feeds.groups, { ids: [groupId] }, () => this.reader.groupOrNullById(groupId)),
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
      this.routed(this.feeds.rounds, { ids: [roundId] }, () => this.reader.roundOrNullById(roundId)),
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
    return this.routed(this.feeds.matches, { member: 'roundId', value: roundId }, () =>
      this.db.matches.findIdsByRound(roundId, options),
    );
  }

  matchesByRound(roundId: RoundId): Observable<Match[]> {
    requireId('Round', roundId);
    return this.routed(this.feeds.matches, { member: 'roundId', value: roundId }, () =>
      this.reader.matchesByRound(roundId),
    );
  }

  matchById(matchId: MatchId): Observable<Match> {
    requireId('Match', matchId);
    return this.present(
      this.routed(this.feeds.matches, { ids: [matchId] }, () => this.reader.matchOrNullById(matchId)),
    );
  }

  matchesByIds(matchIds: MatchId[]): Observable<Match[]> {
    return this.routed(this.feeds.matches, { ids: matchIds }, () =>
      this.reader.matchesByIds(matchIds),
    );
  }

  matchesByEntryAndStage(
    entryIds: EntryId[],
    stageId: StageId,
    options: { normalizeEntries?: 'left' | 'right' } = {},
  ): Observable<Match[]> {
    return this.routed(this.feeds.matches, { member: 'stageId', value: stageId }, () =>
      this.reader.matchesByEntryAndStage(entryIds, stageId, options),
    );
  }

  currentRoundNumByGroup(groupId: GroupId): Observable<number> {
    requireId('Group', groupId);
    return this.routed(this.feeds.matches, { member: 'groupId', value: groupId }, () =>
      this.reader.currentRoundNumberByGroup(groupId),
    );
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
    return this.routed(this.feeds.standings, { member: 'groupId', value: groupId }, () =>
      this.db.standings.findByGroup(groupId),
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
    return this.routed(this.feeds.courts, { ids: [courtId] }, () => this.reader.courtById(courtId));
  }

  courtsByIds(courtIds: CourtId[]): Observable<Court[]> {
    if (!courtIds?.length)
      throw new Error(`Court ids are ${courtIds?.length === 0 ? '' : courtIds}`);
    return this.routed(this.feeds.courts, { ids: courtIds }, () => this.reader.courtsByIds(courtIds));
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
    return this.routed(this.feeds.reannouncements, { member: 'matchId', value: matchId }, () =>
      this.reader.reannouncementsByMatch(matchId),
    );
  }
}

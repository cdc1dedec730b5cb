import { BehaviorSubject, merge, type Subscription } from 'rxjs';

import type { StageOptions } from '../../modes/core';
import type { Group, Match, Round, RoundNameParams, Stage, TournamentId } from '../../store/records/entities';
import type { TournamentReader } from '../../store/reader/tournament-reader';
import type { TournamentStreams } from '../../store/reader/tournament-streams';
import { effectiveOptions } from '../standings/standings-calculator';

/** Match counts shared by every level; durations in milliseconds. */
export interface MatchProgress {
  numMatches: number;
  numMatchesFinished: number;
  numMatchesLeft: number;
  averageMatchDuration: number;
  expectedEndTime?: Date;
}

export interface RoundProgress {
  numRounds: number;
  numRoundsFinished: number;
  numRoundsLeft: number;
  averageRoundDuration: number;
}

export interface RoundStatistics extends MatchProgress {
  roundId: string;
  name?: string;
  nameParams?: RoundNameParams;
  index: number;
  duration: number;
}

export interface GroupStatistics extends MatchProgress, RoundProgress {
  groupId: string;
  name: string;
  rounds: RoundStatistics[];
}

export interface StageStatistics extends MatchProgress, RoundProgress {
  stageId: string;
  name: string;
  numGroups: number;
  numGroupsFinished: number;
  numGroupsLeft: number;
  groups: GroupStatistics[];
  disciplines: { _id: string; name: string; shortName: string }[];
}

export interface TournamentStatisticsDocument extends MatchProgress, RoundProgress {
  tournamentId: string;
  numStages: number;
  numStagesFinished: number;
  numStagesLeft: number;
  numGroups: number;
  numGroupsFinished: number;
  numGroupsLeft: number;
  stages: StageStatistics[];
}

/** The timed matches and finished-round spans a level averages over. */
interface Timings {
  matchDurations: number[];
  roundDurations: number[];
}

const UNCOUNTED_STATES: ReadonlySet<string> = new Set(['bye', 'skipped']);

/** A played match with both times; its duration is end minus start. */
function isTimed(match: Match): boolean {
  return match.state === 'played' && !!match.startTime && !!match.endTime;
}

/** Latest end minus earliest start over the timed matches; 0 without any. */
function span(timed: Match[]): number {
  if (timed.length === 0) return 0;
  const starts = timed.map((m) => Date.parse(m.startTime!));
  const ends = timed.map((m) => Date.parse(m.endTime!));
  return Math.max(...ends) - Math.min(...starts);
}

function sum<T>(items: T[], value: (item: T) => number): number {
  return items.reduce((total, item) => total + value(item), 0);
}

/**
 * A live summary of how far the open tournament has come: counts of stages, groups, rounds and
 * matches with what is finished and left, average durations and an expected end.
 */
export class TournamentStatistics {
  readonly statistics$ = new BehaviorSubject<TournamentStatisticsDocument | null>(null);
  private readonly subscription: Subscription;

  constructor(
    streams: Pick<TournamentStreams, 'anyMatchTrigger' | 'anyStageTrigger' | 'anyGroupTrigger'>,
    private readonly reader: TournamentReader,
  ) {
    this.refresh();
    this.subscription = merge(streams.anyMatchTrigger(), streams.anyStageTrigger(), streams.anyGroupTrigger()).subscribe(() =>
      this.refresh(),
    );
  }

  /** A failed computation keeps the previous document. */
  private refresh(): void {
    try {
      this.statistics$.next(this.updateStatistics(this.reader.tournamentId()));
    } catch {
      // The document stays as it was; the next change tries again.
    }
  }

  destroy(): void {
    this.subscription.unsubscribe();
    this.statistics$.complete();
  }

  static calculateAverage(values: readonly number[]): number {
    return values.length === 0 ? 0 : sum([...values], (v) => v) / values.length;
  }

  /** Absent while nothing or everything is finished, or without an average. */
  static calculateExpectedEndTime(finished: number, total: number, average: number): Date | undefined {
    if (finished === 0 || finished === total || average === 0) return undefined;
    return new Date(Date.now() + (total - finished) * average);
  }

  /** How many matches a full round of the group has. */
  calculateMatchesPerRound(stage: Stage, group: Group): number {
    const entries = this.reader.entryIdsByGroup(group._id).length;
    const mode = group.tournamentMode ?? stage.tournamentMode;
    if (mode === 'monster_dyp' || mode === 'whist') {
      return Math.floor(entries / (2 * effectiveOptions(stage, group).numPlayersPerTeam));
    }
    return Math.floor(entries / 2);
  }

  updateStatistics(tournamentId: TournamentId): TournamentStatisticsDocument {
    const timings: Timings = { matchDurations: [], roundDurations: [] };
    const stages = this.reader.stagesByTournament(tournamentId).map((stage) => this.stageStatistics(stage, timings));
    const numMatches = sum(stages, (s) => s.numMatches);
    const numMatchesFinished = sum(stages, (s) => s.numMatchesFinished);
    const numStagesFinished = stages.filter((s) => s.numMatchesLeft === 0).length;
    const numGroups = sum(stages, (s) => s.numGroups);
    const numGroupsFinished = sum(stages, (s) => s.numGroupsFinished);
    const numRounds = sum(stages, (s) => s.numRounds);
    const numRoundsFinished = sum(stages, (s) => s.numRoundsFinished);
    return {
      tournamentId,
      numStages: stages.length,
      numStagesFinished,
      numStagesLeft: stages.length - numStagesFinished,
      numGroups,
      numGroupsFinished,
      numGroupsLeft: numGroups - numGroupsFinished,
      numRounds,
      numRoundsFinished,
      numRoundsLeft: numRounds - numRoundsFinished,
      ...progress(numMatches, numMatchesFinished, timings),
      stages,
    };
  }

  private stageStatistics(stage: Stage, tournamentTimings: Timings): StageStatistics {
    const timings: Timings = { matchDurations: [], roundDurations: [] };
    const groups = this.reader.groupsByStage(stage._id).map((group) => this.groupStatistics(stage, group, timings));
    const numMatches = sum(groups, (g) => g.numMatches);
    const numMatchesFinished = sum(groups, (g) => g.numMatchesFinished);
    const numGroupsFinished = groups.filter((g) => g.numMatchesLeft === 0).length;
    const numRounds = Math.max(0, ...groups.map((g) => g.numRounds));
    // The stage's rounds run in parallel over its groups: what is left is what the slowest group has left.
    const numRoundsLeft = Math.min(numRounds, Math.max(0, ...groups.map((g) => g.numRoundsLeft)));
    tournamentTimings.matchDurations.push(...timings.matchDurations);
    tournamentTimings.roundDurations.push(...timings.roundDurations);
    return {
      stageId: stage._id,
      name: stage.name,
      numGroups: groups.length,
      numGroupsFinished,
      numGroupsLeft: groups.length - numGroupsFinished,
      numRounds,
      numRoundsFinished: numRounds - numRoundsLeft,
      numRoundsLeft,
      ...progress(numMatches, numMatchesFinished, timings),
      groups,
      disciplines: this.reader.disciplinesByStage(stage._id).map(({ _id, name, shortName }) => ({ _id, name, shortName })),
    };
  }

  private groupStatistics(stage: Stage, group: Group, stageTimings: Timings): GroupStatistics {
    const options: StageOptions = effectiveOptions(stage, group);
    const preDraw = !!options.preDrawMatches;
    const perRound = preDraw ? this.calculateMatchesPerRound(stage, group) : 0;
    const timings: Timings = { matchDurations: [], roundDurations: [] };
    const rounds = this.reader.roundsByGroup(group._id).map((round) => roundStatistics(round, this.reader.matchesByRound(round._id), perRound, timings));
    const planned = options.numRoundsPlanned ?? 0;
    const numRounds = preDraw && planned > 0 ? planned : rounds.length;
    const numRoundsFinished = rounds.filter((r) => r.numMatchesLeft === 0).length;
    stageTimings.matchDurations.push(...timings.matchDurations);
    stageTimings.roundDurations.push(...timings.roundDurations);
    return {
      groupId: group._id,
      name: group.name || `Group ${group.order + 1}`,
      numRounds,
      numRoundsFinished,
      numRoundsLeft: numRounds - numRoundsFinished,
      ...progress(sum(rounds, (r) => r.numMatches), sum(rounds, (r) => r.numMatchesFinished), timings),
      rounds,
    };
  }
}

function roundStatistics(round: Round, matches: Match[], perRound: number, groupTimings: Timings): RoundStatistics {
  const counted = matches.filter((m) => !UNCOUNTED_STATES.has(m.state));
  const numMatchesFinished = counted.filter((m) => m.state === 'played').length;
  const numMatches = perRound > 0 ? perRound : counted.length;
  const timed = matches.filter(isTimed);
  const durations = timed.map((m) => Date.parse(m.endTime!) - Date.parse(m.startTime!));
  const averageMatchDuration = TournamentStatistics.calculateAverage(durations);
  const duration = span(timed);
  groupTimings.matchDurations.push(...durations);
  if (numMatches > 0 && numMatchesFinished >= numMatches && timed.length > 0) groupTimings.roundDurations.push(duration);
  const statistics: RoundStatistics = {
    roundId: round._id,
    index: round.index,
    numMatches,
    numMatchesFinished,
    numMatchesLeft: Math.max(0, numMatches - numMatchesFinished),
    averageMatchDuration,
    duration,
  };
  if (round.name !== undefined) statistics.name = round.name;
  if (round.nameParams !== undefined) statistics.nameParams = round.nameParams;
  const expected = TournamentStatistics.calculateExpectedEndTime(numMatchesFinished, numMatches, averageMatchDuration);
  if (expected) statistics.expectedEndTime = expected;
  return statistics;
}

/** Match counts with averages over the level's timings; round duration averaged as well. */
function progress(numMatches: number, numMatchesFinished: number, timings: Timings): MatchProgress & Pick<RoundProgress, 'averageRoundDuration'> {
  const averageMatchDuration = TournamentStatistics.calculateAverage(timings.matchDurations);
  const result: MatchProgress & Pick<RoundProgress, 'averageRoundDuration'> = {
    numMatches,
    numMatchesFinished,
    numMatchesLeft: numMatches - numMatchesFinished,
    averageMatchDuration,
    averageRoundDuration: TournamentStatistics.calculateAverage(timings.roundDurations),
  };
  const expected = TournamentStatistics.calculateExpectedEndTime(numMatchesFinished, numMatches, averageMatchDuration);
  if (expected) result.expectedEndTime = expected;
  return result;
}

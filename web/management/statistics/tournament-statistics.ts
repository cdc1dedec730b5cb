import { BehaviorSubject, merge, type Subscription } from 'rxjs';

import type { StageOptions } from '../../modes/core';
import type { Group, GroupId, MatchId, Round, RoundId, RoundNameParams, Stage, StageId, TournamentId } from '../../store/records/entities';
import type { TournamentReader } from '../../store/reader/tournament-reader';
import type { TournamentStreams } from '../../store/reader/tournament-streams';
import { effectiveOptions } from '../standings/standings-calculator';
import { RoundTally, type RoundSummary } from './round-tally';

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

/** Durations a level averages over, in milliseconds: whole numbers, so their sum is exact in any order. */
class Durations {
  sum = 0;
  count = 0;

  add(duration: number): void {
    this.sum += duration;
    this.count++;
  }

  addAll(other: { sum: number; count: number }): void {
    this.sum += other.sum;
    this.count += other.count;
  }

  average(): number {
    return this.count === 0 ? 0 : this.sum / this.count;
  }
}

/** The timed matches and finished-round spans a level averages over. */
interface Timings {
  matchDurations: Durations;
  roundDurations: Durations;
}

const noTimings = (): Timings => ({ matchDurations: new Durations(), roundDurations: new Durations() });

function addTimings(to: Timings, from: Timings): void {
  to.matchDurations.addAll(from.matchDurations);
  to.roundDurations.addAll(from.roundDurations);
}

function sum<T>(items: T[], value: (item: T) => number): number {
  return items.reduce((total, item) => total + value(item), 0);
}

/** What a group's figures read besides its matches: taken again whenever one of its matches changes. */
interface GroupShape {
  stage: Stage;
  group: Group;
  options: StageOptions;
  /** Matches of a full round with pre-drawing; 0 without. */
  perRound: number;
  rounds: Round[];
}

/** Where a match stood when last seen, so its removal finds its round. */
interface MatchPlace {
  roundId: RoundId;
  groupId: GroupId;
}

/**
 * A live summary of how far the open tournament has come: counts of stages, groups, rounds and
 * matches with what is finished and left, average durations and an expected end.
 *
 * A change of a match touches its own round's tally and its group's shape; every other round keeps
 * its tally, so a draw of hundreds of matches does not read the stage once per match. A change of a
 * stage, group or round reads the whole tournament again (a removed round leaves no match to tell of
 * it), as does the change after a failed computation.
 */
export class TournamentStatistics {
  readonly statistics$ = new BehaviorSubject<TournamentStatisticsDocument | null>(null);
  private readonly subscription: Subscription;
  private stages: Stage[] = [];
  private readonly groupsOfStage = new Map<StageId, Group[]>();
  private readonly disciplinesOfStage = new Map<StageId, StageStatistics['disciplines']>();
  private readonly shapes = new Map<GroupId, GroupShape>();
  private readonly tallies = new Map<RoundId, RoundTally>();
  private readonly places = new Map<MatchId, MatchPlace>();
  /** Set until a whole reading succeeds; a change then reads everything again. */
  private stale = true;

  constructor(
    streams: Pick<TournamentStreams, 'anyMatchTrigger' | 'anyRoundTrigger' | 'anyStageTrigger' | 'anyGroupTrigger'>,
    private readonly reader: TournamentReader,
  ) {
    this.refresh();
    this.subscription = merge(streams.anyStageTrigger(), streams.anyGroupTrigger(), streams.anyRoundTrigger()).subscribe(() => this.refresh());
    this.subscription.add(streams.anyMatchTrigger().subscribe((matchId) => this.refresh(matchId)));
  }

  /** Follows one changed match, or reads everything; a failed computation keeps the previous document. */
  private refresh(matchId?: MatchId): void {
    try {
      if (matchId === undefined || this.stale || !this.followMatch(matchId)) this.readAll();
      this.statistics$.next(this.document(this.reader.tournamentId()));
    } catch {
      // The document stays as it was; the next change reads everything again.
      this.stale = true;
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

  /** Reads the whole tournament and computes its document. */
  updateStatistics(tournamentId: TournamentId): TournamentStatisticsDocument {
    this.readAll(tournamentId);
    return this.document(tournamentId);
  }

  private readAll(tournamentId = this.reader.tournamentId()): void {
    this.stale = true;
    this.groupsOfStage.clear();
    this.disciplinesOfStage.clear();
    this.shapes.clear();
    this.tallies.clear();
    this.places.clear();
    this.stages = this.reader.stagesByTournament(tournamentId);
    for (const stage of this.stages) {
      const groups = this.reader.groupsByStage(stage._id);
      this.groupsOfStage.set(stage._id, groups);
      this.disciplinesOfStage.set(stage._id, this.reader.disciplinesByStage(stage._id).map(({ _id, name, shortName }) => ({ _id, name, shortName })));
      for (const group of groups) this.readGroup(stage, group);
    }
    this.stale = false;
  }

  /** The group's shape with a tally of every round not yet tallied. */
  private readGroup(stage: Stage, group: Group): void {
    const options = effectiveOptions(stage, group);
    const rounds = this.reader.roundsByGroup(group._id);
    this.shapes.set(group._id, { stage, group, options, perRound: options.preDrawMatches ? this.calculateMatchesPerRound(stage, group) : 0, rounds });
    for (const round of rounds) {
      if (this.tallies.has(round._id)) continue;
      const matches = this.reader.matchesByRound(round._id);
      this.tallies.set(round._id, new RoundTally(matches));
      for (const match of matches) this.places.set(match._id, { roundId: round._id, groupId: group._id });
    }
  }

  /** Takes in one changed match; false when it belongs where nothing is known yet, which asks for a whole reading. */
  private followMatch(matchId: MatchId): boolean {
    const match = this.reader.matchOrNullById(matchId);
    const before = this.places.get(matchId);
    if (before && (!match || match.roundId !== before.roundId)) {
      this.tallies.get(before.roundId)?.delete(matchId);
      this.places.delete(matchId);
    }
    const groupId = match?.groupId ?? before?.groupId;
    if (groupId === undefined) return true;
    const shape = this.shapes.get(groupId);
    if (!shape) return false;
    if (match) {
      const tally = this.tallies.get(match.roundId);
      if (tally) {
        tally.set(match);
        this.places.set(matchId, { roundId: match.roundId, groupId });
      }
    }
    // A round of the group may have come or gone; a new round is tallied from all its matches.
    this.readGroup(shape.stage, shape.group);
    const kept = new Set(this.shapes.get(groupId)!.rounds.map((round) => round._id));
    for (const round of shape.rounds) if (!kept.has(round._id)) this.tallies.delete(round._id);
    return true;
  }

  private document(tournamentId: TournamentId): TournamentStatisticsDocument {
    const timings = noTimings();
    const stages = this.stages.map((stage) => this.stageStatistics(stage, timings));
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
    const timings = noTimings();
    const groups = (this.groupsOfStage.get(stage._id) ?? []).map((group) => this.groupStatistics(this.shapes.get(group._id)!, timings));
    const numMatches = sum(groups, (g) => g.numMatches);
    const numMatchesFinished = sum(groups, (g) => g.numMatchesFinished);
    const numGroupsFinished = groups.filter((g) => g.numMatchesLeft === 0).length;
    const numRounds = Math.max(0, ...groups.map((g) => g.numRounds));
    // The stage's rounds run in parallel over its groups: what is left is what the slowest group has left.
    const numRoundsLeft = Math.min(numRounds, Math.max(0, ...groups.map((g) => g.numRoundsLeft)));
    addTimings(tournamentTimings, timings);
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
      disciplines: this.disciplinesOfStage.get(stage._id) ?? [],
    };
  }

  private groupStatistics({ group, options, perRound, rounds: groupRounds }: GroupShape, stageTimings: Timings): GroupStatistics {
    const timings = noTimings();
    const rounds = groupRounds.map((round) => roundStatistics(round, this.tallies.get(round._id)!.summary, perRound, timings));
    const planned = options.numRoundsPlanned ?? 0;
    const numRounds = options.preDrawMatches && planned > 0 ? planned : rounds.length;
    const numRoundsFinished = rounds.filter((r) => r.numMatchesLeft === 0).length;
    addTimings(stageTimings, timings);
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

function roundStatistics(round: Round, summary: RoundSummary, perRound: number, groupTimings: Timings): RoundStatistics {
  const numMatchesFinished = summary.played;
  const numMatches = perRound > 0 ? perRound : summary.counted;
  const averageMatchDuration = summary.timed === 0 ? 0 : summary.durationSum / summary.timed;
  // Latest end minus earliest start over the timed matches.
  const duration = summary.lastEnd - summary.firstStart;
  groupTimings.matchDurations.addAll({ sum: summary.durationSum, count: summary.timed });
  if (numMatches > 0 && numMatchesFinished >= numMatches && summary.timed > 0) groupTimings.roundDurations.add(duration);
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
  const averageMatchDuration = timings.matchDurations.average();
  const result: MatchProgress & Pick<RoundProgress, 'averageRoundDuration'> = {
    numMatches,
    numMatchesFinished,
    numMatchesLeft: numMatches - numMatchesFinished,
    averageMatchDuration,
    averageRoundDuration: timings.roundDurations.average(),
  };
  const expected = TournamentStatistics.calculateExpectedEndTime(numMatchesFinished, numMatches, averageMatchDuration);
  if (expected) result.expectedEndTime = expected;
  return result;
}

import type { Match, MatchId } from '../../store/records/entities';

/** What one round's figures need of its matches, kept up to date match by match. */
export interface RoundSummary {
  /** Matches other than byes and skipped ones. */
  counted: number;
  /** Counted matches that are played. */
  played: number;
  /** Played matches with both a start and an end time. */
  timed: number;
  /** The sum of the timed matches' durations, in milliseconds. */
  durationSum: number;
  /** The earliest start and the latest end over the timed matches; 0 without any. */
  firstStart: number;
  lastEnd: number;
}

interface MatchFacts {
  counted: boolean;
  played: boolean;
  start?: number;
  end?: number;
}

const UNCOUNTED_STATES: ReadonlySet<string> = new Set(['bye', 'skipped']);

function factsOf(match: Match): MatchFacts {
  const played = match.state === 'played';
  const facts: MatchFacts = { counted: !UNCOUNTED_STATES.has(match.state), played };
  // A played match with both times is timed; its duration is end minus start.
  if (played && match.startTime && match.endTime) {
    facts.start = Date.parse(match.startTime);
    facts.end = Date.parse(match.endTime);
  }
  return facts;
}

/**
 * The matches of one round as the statistics count them. A changed match replaces its own facts,
 * so a round follows a result or a drawn match without reading its other matches again; the
 * summary is added up anew only when it is asked for after a change.
 */
export class RoundTally {
  private readonly facts = new Map<MatchId, MatchFacts>();
  private cached?: RoundSummary;

  constructor(matches: readonly Match[] = []) {
    for (const match of matches) this.facts.set(match._id, factsOf(match));
  }

  set(match: Match): void {
    this.facts.set(match._id, factsOf(match));
    this.cached = undefined;
  }

  delete(matchId: MatchId): void {
    if (this.facts.delete(matchId)) this.cached = undefined;
  }

  get summary(): RoundSummary {
    this.cached ??= this.sum();
    return this.cached;
  }

  private sum(): RoundSummary {
    const summary: RoundSummary = { counted: 0, played: 0, timed: 0, durationSum: 0, firstStart: Infinity, lastEnd: -Infinity };
    for (const facts of this.facts.values()) {
      if (facts.counted) summary.counted++;
      if (facts.counted && facts.played) summary.played++;
      if (facts.start === undefined || facts.end === undefined) continue;
      summary.timed++;
      summary.durationSum += facts.end - facts.start;
      summary.firstStart = Math.min(summary.firstStart, facts.start);
      summary.lastEnd = Math.max(summary.lastEnd, facts.end);
    }
    if (summary.timed === 0) summary.firstStart = summary.lastEnd = 0;
    return summary;
  }
}

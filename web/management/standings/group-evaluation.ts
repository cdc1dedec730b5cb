import type { StageOptions } from '../../modes/core';
import type { Match, MatchId, Round } from '../../store/records/entities';
import { BYE_DUMMY, evaluateByes, evaluateMatches } from '../evaluation/match-evaluation';
import { creditKeys } from '../evaluation/result-values';
import type { StandingsStats, StatsMap } from '../evaluation/standings-stats';
import { readerMemo } from './reader-memo';

/** The reader queries a group's evaluation needs. */
export interface EvaluationReader {
  matchesByRound(roundId: string): Match[];
}

/** A played match or a bye as last evaluated: what it was read from and where in the group's order it stood. */
interface Counted {
  match: Match;
  state: Match['state'];
  entries: Match['entries'];
  encounters: Match['encounters'];
  roundNumber: number;
  /** Its place among the group's counted matches: rounds in order, each its played matches, then its byes. */
  ordinal: number;
  /** Every key the match credits: the sides' entries and team keys, and the made-up opponent of a bye. */
  keys: string[];
}

interface RoundCounts {
  roundNumber: number;
  played: Counted[];
  byes: Counted[];
}

/** What one group's evaluation keeps between two recalculations. */
interface GroupMemo {
  optionsText: string;
  counted: Map<MatchId, Counted>;
  /** The evaluated figures per credit key, before the tie-breaks and places; a change replaces a key's figures, never alters them. */
  stats: StatsMap;
}

/** Memos per reader: each engine instance keeps its own, and a replayed chain brings only new match records. */
const memosOf = readerMemo<string, GroupMemo>();

export interface GroupEvaluation {
  /** The evaluated figures per credit key, kept for the next change: the caller reads them and finishes copies. */
  stats: ReadonlyMap<string, Readonly<StandingsStats>>;
  /** Every match of the group, round by round. */
  allMatches: Match[];
  played: Match[];
}

/**
 * Credits the played matches and byes of a group's rounds. A key's figures follow from the matches
 * that credit it, taken in the group's order, and from nothing else; so after a change only the keys
 * of the matches that came, went or changed are evaluated again, over their own matches, and every
 * other key keeps its figures. The result is the same as crediting every match afresh, down to the
 * order of each `opponents` record; a change of the options or of the matches' order starts afresh.
 */
export function evaluateGroup(reader: EvaluationReader, groupId: string, rounds: readonly Round[], options: StageOptions): GroupEvaluation {
  const groups = memosOf(reader);
  const optionsText = JSON.stringify(options);
  const kept = groups.get(groupId);
  const memo = kept?.optionsText === optionsText ? kept : undefined;
  // Kept again only once the evaluation succeeds: the scan below moves the kept matches' places.
  groups.delete(groupId);

  const allMatches: Match[] = [];
  const played: Match[] = [];
  const counts: RoundCounts[] = [];
  const next = new Map<MatchId, Counted>();
  const dirty = new Set<string>();
  const markDirty = (c: Counted) => {
    for (const key of c.keys) dirty.add(key);
  };
  let ordinal = 0;
  let lastOrdinal = -1;
  let inOrder = memo !== undefined;
  let unchanged = 0;
  const count = (match: Match, roundNumber: number, into: Counted[]) => {
    const earlier = memo?.counted.get(match._id);
    if (earlier && sameCount(earlier, match, roundNumber)) {
      // The figures of a key follow its matches in order: unchanged matches must keep theirs.
      if (earlier.ordinal < lastOrdinal) inOrder = false;
      lastOrdinal = earlier.ordinal;
      earlier.ordinal = ordinal++;
      unchanged++;
      into.push(earlier);
      next.set(match._id, earlier);
      return;
    }
    const counted: Counted = { match, state: match.state, entries: match.entries, encounters: match.encounters, roundNumber, ordinal: ordinal++, keys: keysOf(match) };
    markDirty(counted);
    into.push(counted);
    next.set(match._id, counted);
  };
  for (const round of rounds) {
    const matches = reader.matchesByRound(round._id);
    const roundNumber = round.index + 1;
    const counted: RoundCounts = { roundNumber, played: [], byes: [] };
    for (const match of matches) {
      allMatches.push(match);
      if (match.state === 'played') {
        played.push(match);
        count(match, roundNumber, counted.played);
      }
    }
    for (const match of matches) if (match.state === 'bye') count(match, roundNumber, counted.byes);
    counts.push(counted);
  }
  // Matches that went or changed: their keys lost what these credited.
  if (memo && unchanged < memo.counted.size) for (const [id, c] of memo.counted) if (next.get(id) !== c) markDirty(c);

  // A match id read twice would be told apart from neither of its copies: such a group starts afresh.
  let stats: StatsMap;
  if (!memo || !inOrder || next.size !== ordinal) {
    stats = new Map();
    credit(stats, counts, options);
  } else {
    stats = memo.stats;
    if (dirty.size > 0) {
      const touched = (c: Counted) => c.keys.some((key) => dirty.has(key));
      const fresh: StatsMap = new Map();
      credit(fresh, counts.map((round) => ({ ...round, played: round.played.filter(touched), byes: round.byes.filter(touched) })), options);
      for (const key of dirty) {
        const figures = fresh.get(key);
        if (figures) stats.set(key, figures);
        else stats.delete(key);
      }
    }
  }
  groups.set(groupId, { optionsText, counted: next, stats });

  return { stats, allMatches, played };
}

function credit(stats: StatsMap, counts: readonly RoundCounts[], options: StageOptions): void {
  for (const { roundNumber, played, byes } of counts) {
    evaluateMatches(stats, roundNumber, played.map((c) => c.match), options);
    evaluateByes(stats, roundNumber, byes.map((c) => c.match), options);
  }
}

function keysOf(match: Match): string[] {
  const keys = [...creditKeys(match.entries[0]), ...creditKeys(match.entries[1])];
  if (match.state === 'bye') keys.push(BYE_DUMMY);
  return keys;
}

function sameCount(before: Counted, match: Match, roundNumber: number): boolean {
  return (
    before.match === match &&
    before.state === match.state &&
    before.entries === match.entries &&
    before.encounters === match.encounters &&
    before.roundNumber === roundNumber
  );
}

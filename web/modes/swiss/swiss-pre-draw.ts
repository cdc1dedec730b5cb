import {
  firstEntryId,
  isPresent,
  matchEntryIds,
  type EntryId,
  type IdRounds,
  type PairingStyle,
  type PreDrawResult,
  type Winners,
} from '../core';
import { MatchHistory } from '../history';
import { CompletionCheck } from './completion-check';
import { buildDutchModel, dutchDev } from './dutch-model';
import type { EntryPair } from './find-pairing';

export const MIN_FREE_ENTRIES_FOR_PREDRAW = 10;
/** Largest score difference of a pre-drawn match, per full round played, in points. */
export const MAX_DIFF_PER_ROUND = 0.4;

/** lastRound: the last full round (-1 for none); currentRound: a partial round after it (-1 for none). */
export interface SwissRoundState {
  lastRound: number;
  currentRound: number;
}

export interface BestMatch {
  match?: EntryPair;
  diff: number;
}

interface Candidate {
  match: EntryPair;
  diff: number;
  anchor: number;
  partner: number;
  dutchDev: number;
}

/** Pre-drawing single swiss matches while the previous round is still being played. */
export class SwissPreDraw {
  static readonly MIN_FREE_ENTRIES_FOR_PREDRAW = MIN_FREE_ENTRIES_FOR_PREDRAW;

  /** Every match of the round is a bye or has a result; no round counts as complete. */
  static roundComplete(idRounds: IdRounds, winners: Winners, roundIndex: number): boolean {
    if (roundIndex < 0) return true;
    return (idRounds[roundIndex] ?? []).every(
      (match, u) => match.length < 2 || isPresent(winners[roundIndex]?.[u]),
    );
  }

  /** A last round with at least floor(n / 2) matches, byes counted, is full; a shorter one is partial. */
  static getLastAndCurrentRound(entryIds: readonly EntryId[], idRounds: IdRounds): SwissRoundState {
    const k = idRounds.length - 1;
    if (k < 0) return { lastRound: -1, currentRound: -1 };
    const full = (idRounds[k] as IdRounds[number]).length >= Math.floor(entryIds.length / 2);
    return full ? { lastRound: k, currentRound: -1 } : { lastRound: k - 1, currentRound: k };
  }

  /** The entries that may be pre-drawn now: not in the partial round and not still playing. */
  static getFreeEntries(lastRound: number, currentRound: number, history: MatchHistory): EntryId[] {
    const partial = currentRound >= 0 ? (history.previousRounds[currentRound] ?? []) : [];
    const busy = new Set<EntryId>([
      ...partial.flatMap(matchEntryIds),
      ...SwissPreDraw.getPlayingMatches(lastRound, history).flat(),
    ]);
    return history.standings.filter((id) => !busy.has(id));
  }

  /** The two-sided matches of the round without a result. */
  static getPlayingMatches(lastRound: number, history: MatchHistory): EntryPair[] {
    const playing: EntryPair[] = [];
    (history.previousRounds[lastRound] ?? []).forEach((match, u) => {
      if (match.length < 2 || isPresent(history.winners[lastRound]?.[u])) return;
      const left = firstEntryId(match[0]);
      const right = firstEntryId(match[1]);
      if (left !== undefined && right !== undefined) playing.push([left, right]);
    });
    return playing;
  }

  /** Whether the rest of the round stays pairable within `gap` points for every considered outcome. */
  static isRoundCompletable(
    fixed: EntryPair | undefined,
    free: readonly EntryId[],
    running: readonly EntryPair[],
    history: MatchHistory,
    gap: number,
  ): boolean {
    return new CompletionCheck(free, running, history).completable(fixed, gap);
  }

  /**
   * The best-ranked free entry is paired first with the closest partner that keeps the round completable
   * within the narrowest gap that completes it at all.
   */
  static getBestMatch(
    free: readonly EntryId[],
    lastRound: number,
    _currentRound: number,
    history: MatchHistory,
    maxDiff: number,
    style: PairingStyle,
  ): BestMatch {
    const none: BestMatch = { diff: Number.MAX_VALUE };
    const running = SwissPreDraw.getPlayingMatches(lastRound, history);
    const check = new CompletionCheck(free, running, history);
    const points = (id: EntryId) => history.points.get(id) ?? 0;
    const field = [...free, ...running.flat()].map(points);
    const lo = Math.min(...field);
    const hi = Math.max(...field);
    const start = Math.max(Math.round(2 * maxDiff), 1);
    const end = Math.max(start, Math.round(2 * (hi + 1 - lo)));
    let gap: number | undefined;
    for (let halfPoints = start; halfPoints <= end && gap === undefined; halfPoints++) {
      if (check.completable(undefined, halfPoints / 2)) gap = halfPoints / 2;
    }
    if (gap === undefined) return none;
    for (const candidate of SwissPreDraw.candidates(free, history, maxDiff, style)) {
      if (check.completable(candidate.match, gap)) {
        return { match: candidate.match, diff: candidate.diff };
      }
    }
    return none;
  }

  /** One match of the next round from the free entries, or nothing. */
  static predrawMatch(
    entryIds: EntryId[],
    idRounds: IdRounds,
    winners: Winners,
    style: PairingStyle,
  ): PreDrawResult | undefined {
    const { lastRound, currentRound } = SwissPreDraw.getLastAndCurrentRound(entryIds, idRounds);
    if (lastRound < 0) return undefined;
    const history = new MatchHistory(entryIds, idRounds, winners, 1);
    const free = SwissPreDraw.getFreeEntries(lastRound, currentRound, history);
    if (free.length < MIN_FREE_ENTRIES_FOR_PREDRAW) return undefined;
    const maxDiff = MAX_DIFF_PER_ROUND * (lastRound + 1);
    const { match, diff } = SwissPreDraw.getBestMatch(
      free,
      lastRound,
      currentRound,
      history,
      maxDiff,
      style,
    );
    if (!match || diff > maxDiff) return undefined;
    return { matches: [match], roundIndex: currentRound >= 0 ? currentRound : lastRound + 1 };
  }

  /** The entry ids not yet placed in the partial round; all of them without one. */
  static getMissingEntriesForCurrentRound(
    entryIds: readonly EntryId[],
    idRounds: IdRounds,
  ): EntryId[] {
    const { currentRound } = SwissPreDraw.getLastAndCurrentRound(entryIds, idRounds);
    if (currentRound < 0) return [...entryIds];
    const placed = new Set((idRounds[currentRound] ?? []).flatMap(matchEntryIds));
    return entryIds.filter((id) => !placed.has(id));
  }

  /** Free pairs that have not met and whose points differ by at most maxDiff, best first. */
  private static candidates(
    free: readonly EntryId[],
    history: MatchHistory,
    maxDiff: number,
    style: PairingStyle,
  ): Candidate[] {
    const points = (id: EntryId) => history.points.get(id) ?? 0;
    const model =
      style === 'dutch'
        ? buildDutchModel(
            free,
            new Map(free.map((id) => [id, Math.round(2 * points(id))])),
            new Map(free.map((id, i) => [id, i])),
          )
        : undefined;
    const found: Candidate[] = [];
    free.forEach((a, anchor) => {
      for (let partner = anchor + 1; partner < free.length; partner++) {
        const b = free[partner] as EntryId;
        const diff = Math.abs(points(a) - points(b));
        if (diff > maxDiff || history.againstMatrix.get(a, b) !== 0) continue;
        found.push({
          match: [a, b],
          diff,
          anchor,
          partner,
          dutchDev: model ? dutchDev(model, a, b) : 0,
        });
      }
    });
    // Generated by anchor, then partner: the stable sort keeps partner order on the remaining ties.
    return found.sort((x, y) => x.anchor - y.anchor || x.diff - y.diff || x.dutchDev - y.dutchDev);
  }
}

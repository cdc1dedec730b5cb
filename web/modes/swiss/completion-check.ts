import type { EntryId } from '../core';
import type { MatchHistory } from '../history';
import type { EntryPair } from './find-pairing';
import { MetTable } from './met-table';
import { OUTCOMES, outcomeGenerator } from './outcome-generator';
import { buildPartnerGraph, filterPartnerGraph } from './partner-graph';
import { isPairing, searchPairing, type SearchOptions } from './pairing-search';

export const EXHAUSTIVE_MAX_RUNNING = 6;
export const EXHAUSTIVE_MAX_POOL = 64;
export const OUTCOME_SAMPLES = 60;
export const COMPLETION_MAX_STEPS = 20_000;

/** Outcome index (into OUTCOMES) of every running match, one list per considered combination. */
export function outcomeCombinations(runningCount: number, restSize: number): number[][] {
  const exhaustiveCount = 3 ** runningCount;
  const exhaustive =
    runningCount <= EXHAUSTIVE_MAX_RUNNING &&
    (restSize <= EXHAUSTIVE_MAX_POOL || exhaustiveCount <= OUTCOME_SAMPLES);
  if (exhaustive) {
    return Array.from({ length: exhaustiveCount }, (_, g) =>
      Array.from({ length: runningCount }, (_, m) => Math.floor(g / 3 ** m) % 3),
    );
  }
  const next = outcomeGenerator(runningCount);
  return Array.from({ length: OUTCOME_SAMPLES }, (_, sample) =>
    Array.from({ length: runningCount }, () => (sample < 3 ? sample : Math.floor(3 * next()))),
  );
}

/**
 * Whether the rest of a round can still be paired however the running matches end. The free and running
 * entries are fixed for one pre-draw, so their met table and scores are built once and shared by every
 * check of it.
 */
export class CompletionCheck {
  private readonly universe: EntryId[];
  private readonly freeCount: number;
  private readonly met: MetTable;
  private readonly base: Int32Array;
  private readonly hadBye: Uint8Array;
  private readonly index: Map<EntryId, number>;

  constructor(
    free: readonly EntryId[],
    private readonly running: readonly EntryPair[],
    history: MatchHistory,
  ) {
    this.universe = [...free, ...running.flat()];
    this.freeCount = free.length;
    this.index = new Map(this.universe.map((id, i) => [id, i]));
    this.met = new MetTable(this.universe, history);
    this.base = Int32Array.from(this.universe, (id) =>
      Math.round(2 * (history.points.get(id) ?? 0)),
    );
    const byes = new Set<EntryId>();
    for (const round of history.previousRounds) {
      for (const match of round)
        if (match.length === 1 && typeof match[0] === 'string') byes.add(match[0]);
    }
    this.hadBye = Uint8Array.from(this.universe, (id) => (byes.has(id) ? 1 : 0));
  }

  /** `gap` in points; the fixed match, when given, is taken out of the free entries first. */
  completable(fixed: EntryPair | undefined, gap: number): boolean {
    const span = Math.round(2 * Math.max(gap, 0.5));
    const rest = this.restOf(fixed);
    const candidates = rest.flatMap((u, i) => (this.hadBye[u] ? [] : [i]));
    const fixedNeedsBye = fixed?.some((id) => !this.hadBye[this.index.get(id) as number]) ?? false;
    // Everyone left has had a bye, so the bye belongs to the entry of the fixed match that has had none.
    if (fixed && rest.length % 2 === 1 && candidates.length === 0 && fixedNeedsBye) return false;
    const byeRule: SearchOptions =
      candidates.length > 0 ? { byeCandidates: candidates, strictBye: true } : {};

    const restMet = buildPartnerGraph(
      rest.length,
      (a, b) => !this.met.met(rest[a] as number, rest[b] as number),
    );
    const projected = new Int32Array(rest.length);
    const runningAt = rest.length - 2 * this.running.length;
    for (const outcomes of outcomeCombinations(this.running.length, rest.length)) {
      for (let i = 0; i < rest.length; i++) projected[i] = this.base[rest[i] as number] as number;
      outcomes.forEach((outcome, m) => {
        const [left, right] = OUTCOMES[outcome] as readonly [number, number];
        projected[runningAt + 2 * m] += left;
        projected[runningAt + 2 * m + 1] += right;
      });
      const graph = filterPartnerGraph(
        restMet,
        (a, b) => Math.abs((projected[a] as number) - (projected[b] as number)) <= span,
      );
      const found = searchPairing(graph, { ...byeRule, maxSteps: COMPLETION_MAX_STEPS });
      if (!isPairing(found)) return false;
    }
    return true;
  }

  /** Universe indices: the free entries without the fixed match, then the entries of the running matches. */
  private restOf(fixed: EntryPair | undefined): number[] {
    const left = fixed ? this.index.get(fixed[0]) : undefined;
    const right = fixed ? this.index.get(fixed[1]) : undefined;
    const rest: number[] = [];
    for (let i = 0; i < this.universe.length; i++) {
      if (i < this.freeCount && (i === left || i === right)) continue;
      rest.push(i);
    }
    return rest;
  }
}

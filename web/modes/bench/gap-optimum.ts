import blossom from 'edmonds-blossom';
import type { EntryId, IdRound } from '../core';
import type { MatchHistory } from '../history';

const pointsOf = (history: MatchHistory, id: EntryId) => history.points.get(id) ?? 0;

/** The sum of the score gaps (in points) of the round's two-sided matches. */
export function roundGap(round: IdRound, history: MatchHistory): number {
  return round.reduce((sum, match) => {
    if (match.length !== 2) return sum;
    const [a, b] = match as [EntryId, EntryId];
    return sum + Math.abs(pointsOf(history, a) - pointsOf(history, b));
  }, 0);
}

/** At every score boundary with an odd number of entries above it, some pair must cross it. */
function crossingBound(sortedDescending: readonly number[]): number {
  let least = 0;
  for (let above = 1; above < sortedDescending.length; above += 2) {
    least += (sortedDescending[above - 1] as number) - (sortedDescending[above] as number);
  }
  return least;
}

/** The bound for a perfect matching, or for an odd field the lowest over every entry left out. */
function lowerBound(points: readonly number[]): number {
  const sorted = [...points].sort((a, b) => b - a);
  if (sorted.length % 2 === 0) return crossingBound(sorted);
  return Math.min(...sorted.map((_, out) => crossingBound(sorted.filter((_, i) => i !== out))));
}

export interface LeastGap {
  gap: number;
  /** `bound`: a round reached the lower bound, which is then the optimum; `blossom`: a matching was computed. */
  by: 'bound' | 'blossom';
}

/**
 * The least total score gap over the largest matchings of the not-met pairs among `ids` (one entry left
 * out of an odd field, wherever it fits best). `reached` is the total of a round on the same graph: when it
 * equals the lower bound, it is the optimum; otherwise the maximum-weight matching runs on the pairs whose
 * gap is at most `reached`, which hold every pair of an optimum.
 */
export function leastTotalGap(
  ids: readonly EntryId[],
  history: MatchHistory,
  reached = Number.POSITIVE_INFINITY,
): LeastGap {
  const points = ids.map((id) => pointsOf(history, id));
  const bound = lowerBound(points);
  if (reached <= bound) return { gap: bound, by: 'bound' };
  // Weights fall with the gap; one scale step outweighs any sum of gaps, so the most pairs come first.
  const scale = 1 + 2 * ids.length * (Math.max(...points) - Math.min(...points) + 1);
  const edges: [number, number, number][] = [];
  ids.forEach((a, i) => {
    for (let j = i + 1; j < ids.length; j++) {
      const gap = Math.abs((points[i] as number) - (points[j] as number));
      if (gap <= reached && history.againstMatrix.get(a, ids[j] as EntryId) === 0) {
        edges.push([i, j, scale - 2 * gap]);
      }
    }
  });
  let gap = 0;
  blossom(edges, true).forEach((mate, i) => {
    if (mate > i) gap += Math.abs((points[i] as number) - (points[mate] as number));
  });
  return { gap, by: 'blossom' };
}

import type { MatchConfiguration } from '../../modes/core';

/** One side's points of a set; empty until entered. */
export type Points = number | null | undefined;
export type SetPair = [Points, Points];

type Rules = Pick<MatchConfiguration, 'numPoints' | 'draw' | 'twoAhead' | 'quickEntry'>;

/** The points a set is played to: 1 in quick entry. */
function target(config: Rules): number {
  return config.quickEntry ? 1 : config.numPoints;
}

/**
 * The other side's value after one side picked `picked`: an entered value stays; otherwise the score
 * that ends the set — a draw at one below the target where draws are allowed, the target for any
 * lower pick (the loser's 12 in a game to 13 is 13 : 12, never more), or, where a set must be won by
 * two, two below a pick beyond the target.
 */
export function checkOtherSide(other: Points, picked: number, config: Rules): Points {
  if (other !== null && other !== undefined) return other;
  const t = target(config);
  if (picked === t - 1 && config.draw) return t - 1;
  if (picked < t) return t;
  if (picked > t && config.twoAhead) return picked - 2;
  return other;
}

/** The set after one side picked a value, with the other side filled in. */
export function setPoints(set: SetPair, side: 0 | 1, picked: number, config: Rules): SetPair {
  const next: SetPair = [...set];
  next[side] = picked;
  const otherSide = side === 0 ? 1 : 0;
  next[otherSide] = checkOtherSide(set[otherSide], picked, config);
  return next;
}

export type QuickChoice = 'left' | 'right' | 'draw';

/** The choice a quick-entry set shows: none while nothing is entered. */
export function quickChoiceOf([left, right]: SetPair): QuickChoice | undefined {
  if (!left && !right) return undefined;
  if ((left ?? 0) > (right ?? 0)) return 'left';
  if ((left ?? 0) < (right ?? 0)) return 'right';
  return 'draw';
}

export function quickSetOf(choice: QuickChoice): SetPair {
  if (choice === 'left') return [1, 0];
  if (choice === 'right') return [0, 1];
  return [1, 1];
}

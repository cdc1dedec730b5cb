import type { Side } from '../../modes/core';
import type { MatchState } from '../../store/records/entities';
import { sideIds, sideKey } from './result-values';

export interface SidedMatch {
  entries: readonly Side[];
  points?: readonly (number | null | undefined)[] | null;
  confirmations?: readonly (readonly string[])[];
}

/** Every side has confirmed encounter i with at least one of its ids; a missing side never confirms. */
export function isEncounterConfirmed(match: SidedMatch, index: number): boolean {
  const confirmed = new Set(match.confirmations?.[index] ?? []);
  return match.entries.every((side) => sideIds(side).some((id) => confirmed.has(id)));
}

function hasPoints(match: SidedMatch): match is SidedMatch & { points: readonly (number | null | undefined)[] } {
  return Array.isArray(match.points) && match.points.length > 0;
}

/** The side with the higher points; on equal points side 0. None without points. */
export function winnerSide(match: SidedMatch): Side {
  if (!hasPoints(match)) return undefined;
  return (match.points[1] ?? 0) > (match.points[0] ?? 0) ? match.entries[1] : match.entries[0];
}

/** The side with the lower points; on equal points side 0. None without points. */
export function loserSide(match: SidedMatch): Side {
  if (!hasPoints(match)) return undefined;
  return (match.points[1] ?? 0) < (match.points[0] ?? 0) ? match.entries[1] : match.entries[0];
}

/** The key is the winner side, one of its members or its team key. */
export function isWinnerOf(match: SidedMatch, key: string): boolean {
  const winner = winnerSide(match);
  if (winner === null || winner === undefined) return false;
  return winner === key || sideIds(winner).includes(key) || sideKey(winner) === key;
}

const KEPT_STATES: ReadonlySet<MatchState> = new Set(['running', 'played', 'planned']);

/** The state the sides give a match; a running, played or planned match keeps its state. */
export function getMatchState(sides: readonly Side[], current?: MatchState): MatchState {
  if (sides.length <= 1) return 'bye';
  if (current !== undefined && KEPT_STATES.has(current)) return current;
  const slotMissing = sides.some((side) => side === null || side === undefined || (Array.isArray(side) && side.some((m) => m == null)));
  return slotMissing ? 'incomplete' : 'open';
}

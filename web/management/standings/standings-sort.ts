import type { StandingsColumn, StandingsConfig } from '../../modes/core';
import type { StandingsRow } from './standings-row';

export interface SortSwitches {
  emptyLast: boolean;
  deactivatedLast: boolean;
  pausedLast: boolean;
}

type SortableRow = Pick<
  StandingsRow,
  'matches' | 'deactivated' | 'paused' | 'finalResult' | 'opponents' | 'startIndex' | 'entryId'
>;

function flagLast(a: boolean | undefined, b: boolean | undefined): number {
  return Number(!!a) - Number(!!b);
}

/** The comparator of standings: switches, sort columns, open places first, head-to-head, draw order, id. */
export function standingsSortOrder(
  a: SortableRow,
  b: SortableRow,
  sortColumns: readonly Pick<StandingsColumn, '_id' | 'reversed'>[],
  switches: SortSwitches,
): number {
  if (switches.emptyLast && (a.matches === 0) !== (b.matches === 0)) return a.matches === 0 ? 1 : -1;
  if (switches.deactivatedLast && !!a.deactivated !== !!b.deactivated) return flagLast(a.deactivated, b.deactivated);
  if (switches.pausedLast && !!a.paused !== !!b.paused) return flagLast(a.paused, b.paused);
  for (const column of sortColumns) {
    const x = (a as Record<string, unknown>)[column._id];
    const y = (b as Record<string, unknown>)[column._id];
    if (typeof x !== 'number' || typeof y !== 'number' || x === y) continue;
    return column.reversed ? x - y : y - x;
  }
  if (a.finalResult !== b.finalResult) return flagLast(a.finalResult, b.finalResult);
  const headToHead = b.opponents?.[a.entryId] ?? 0;
  if (headToHead !== 0) return headToHead > 0 ? 1 : -1;
  if (a.startIndex !== b.startIndex) return a.startIndex - b.startIndex;
  return a.entryId < b.entryId ? -1 : a.entryId > b.entryId ? 1 : 0;
}

/** The columns that take part in sorting, in their order. */
export function sortColumnsOf(selected: readonly StandingsColumn[]): StandingsColumn[] {
  return selected.filter((column) => column.sort);
}

/**
 * Sorts the rows in place and numbers them; a `result` already decided by the bracket stays,
 * every other row's result is its rank.
 */
export function sortStandings(
  rows: StandingsRow[],
  config: Pick<StandingsConfig, 'hideRemoved' | 'hidePaused'>,
  selected: readonly StandingsColumn[],
): StandingsRow[] {
  const columns = sortColumnsOf(selected);
  const switches = { emptyLast: false, deactivatedLast: !!config.hideRemoved, pausedLast: !!config.hidePaused };
  rows.sort((a, b) => standingsSortOrder(a, b, columns, switches));
  rows.forEach((row, position) => {
    row.rank = position + 1;
    row.order = position;
    if (row.result === -1) row.result = position + 1;
  });
  return rows;
}

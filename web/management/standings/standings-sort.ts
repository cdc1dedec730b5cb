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
  const byFigures = figureOrder(a, b, sortColumns, switches);
  // Two open places told apart by value alone (unset and false) compare as equal.
  if (byFigures !== 0 || a.finalResult !== b.finalResult) return byFigures;
  const headToHead = headToHeadOrder(a, b);
  if (headToHead !== 0) return headToHead;
  if (a.startIndex !== b.startIndex) return a.startIndex - b.startIndex;
  return a.entryId < b.entryId ? -1 : a.entryId > b.entryId ? 1 : 0;
}

/** The part of the order read from each row's own figures: switches, sort columns, open places first. */
function figureOrder(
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
  return 0;
}

function headToHeadOrder(a: SortableRow, b: SortableRow): number {
  const headToHead = b.opponents?.[a.entryId] ?? 0;
  return headToHead === 0 ? 0 : headToHead > 0 ? 1 : -1;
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
  const switches = switchesOf(config);
  rows.sort((a, b) => standingsSortOrder(a, b, columns, switches));
  return numbered(rows);
}

/**
 * Sorts as `sortStandings` does, starting from the rows' last order: the rows whose figures kept
 * their place keep their order among themselves and the others are put in by binary search, so one
 * result costs a pass over the rows instead of a full sort. That is exact only where the comparator
 * is a total order over these rows; where it is not (a head-to-head deciding inside a tie, a sort
 * figure that is not a number) or where the outcome is not in order, the rows are sorted in full
 * from the order they were given, as `sortStandings` sorts them.
 */
export function sortStandingsFrom(
  rows: StandingsRow[],
  last: readonly StandingsRow[],
  config: Pick<StandingsConfig, 'hideRemoved' | 'hidePaused'>,
  selected: readonly StandingsColumn[],
): StandingsRow[] {
  const columns = sortColumnsOf(selected);
  const switches = switchesOf(config);
  const order = (a: SortableRow, b: SortableRow) => standingsSortOrder(a, b, columns, switches);
  const sorted = keptOrder(rows, last, (row, before) => figureOrder(row, before, columns, switches) === 0 && row.finalResult === before.finalResult && row.startIndex === before.startIndex);
  if (sorted.length < rows.length - rows.length / 4) return sortStandings(rows, config, selected);
  const kept = new Set(sorted);
  for (const row of rows) {
    if (kept.has(row)) continue;
    let low = 0;
    let high = sorted.length;
    while (low < high) {
      const middle = (low + high) >>> 1;
      if (order(sorted[middle]!, row) < 0) low = middle + 1;
      else high = middle;
    }
    sorted.splice(low, 0, row);
  }
  if (!inTotalOrder(sorted, columns, switches)) return sortStandings(rows, config, selected);
  for (let i = 0; i < sorted.length; i++) rows[i] = sorted[i]!;
  return numbered(rows);
}

function switchesOf(config: Pick<StandingsConfig, 'hideRemoved' | 'hidePaused'>): SortSwitches {
  return { emptyLast: false, deactivatedLast: !!config.hideRemoved, pausedLast: !!config.hidePaused };
}

function numbered(rows: StandingsRow[]): StandingsRow[] {
  rows.forEach((row, position) => {
    row.rank = position + 1;
    row.order = position;
    if (row.result === -1) row.result = position + 1;
  });
  return rows;
}

/** The rows whose figures read as in the last order, in that order. */
function keptOrder(rows: readonly StandingsRow[], last: readonly StandingsRow[], same: (row: StandingsRow, before: StandingsRow) => boolean): StandingsRow[] {
  const byEntry = new Map(rows.map((row) => [row.entryId, row]));
  const kept: StandingsRow[] = [];
  for (const before of last) {
    const row = byEntry.get(before.entryId);
    if (row && same(row, before)) kept.push(row);
  }
  return kept;
}

/**
 * Whether the rows stand in the one order the comparator gives, the comparator being a total order
 * over them: every sort figure a number for all rows or for none, no two open-place values alike
 * but for their type, the figures never falling, and inside each run of equal figures no two rows
 * that met each other (the head-to-head alone is not transitive) and the draw order and ids rising.
 */
function inTotalOrder(rows: readonly StandingsRow[], columns: readonly StandingsColumn[], switches: SortSwitches): boolean {
  for (const column of columns) {
    const numbers = rows.filter((row) => {
      const value = (row as unknown as Record<string, unknown>)[column._id];
      return typeof value === 'number' && !Number.isNaN(value);
    }).length;
    const others = rows.filter((row) => typeof (row as unknown as Record<string, unknown>)[column._id] !== 'number').length;
    if (numbers + others !== rows.length || (numbers > 0 && others > 0)) return false;
  }
  const openPlaces = new Set(rows.map((row) => row.finalResult));
  if ([...openPlaces].filter(Boolean).length > 1 || [...openPlaces].filter((value) => !value).length > 1) return false;
  let runStart = 0;
  for (let i = 1; i <= rows.length; i++) {
    const figures = i < rows.length ? figureOrder(rows[i - 1]!, rows[i]!, columns, switches) : -1;
    if (figures > 0) return false;
    if (figures === 0) {
      const [a, b] = [rows[i - 1]!, rows[i]!];
      if (a.startIndex > b.startIndex || (a.startIndex === b.startIndex && a.entryId >= b.entryId)) return false;
      continue;
    }
    if (i - runStart > 1 && metInside(rows.slice(runStart, i))) return false;
    runStart = i;
  }
  return true;
}

/** Whether a head-to-head figure links two rows of the run. */
function metInside(run: readonly StandingsRow[]): boolean {
  const ids = new Set(run.map((row) => row.entryId));
  return run.some((row) => Object.entries(row.opponents ?? {}).some(([id, figure]) => figure !== 0 && ids.has(id)));
}

import type { StandingsColumn, StandingsConfig } from '../../modes/core';
import { sortStandings, type StandingsRow } from '../../management/standings';

/**
 * The columns the table shows: the visible selected ones in drawing order (`rtl` draws the first
 * configured column rightmost), at most `max` of them. When there are more, the last `max` of the
 * drawing order stay: with `rtl` the first configured columns, with `ltr` the last configured ones.
 */
export function visibleStandingsColumns(
  selected: readonly StandingsColumn[],
  direction: StandingsConfig['direction'],
  max: number,
): StandingsColumn[] {
  const visible = selected.filter((column) => column.visible);
  const drawn = direction === 'rtl' ? visible.reverse() : visible;
  return drawn.slice(Math.max(0, drawn.length - Math.max(0, max)));
}

/** The rows as stored, less hidden ones; sorted copies when asked, the stored rows untouched. */
export function standingsRowsToShow(
  rows: readonly StandingsRow[],
  config: Pick<StandingsConfig, 'hidePaused' | 'hideRemoved'>,
  selected: readonly StandingsColumn[],
  { sort }: { sort: boolean },
): StandingsRow[] {
  const shown = rows.filter((row) => !(config.hidePaused && row.paused) && !(config.hideRemoved && row.deactivated));
  return sort ? sortStandings(shown.map((row) => ({ ...row })), config, selected) : shown;
}

export interface StandingsBlock {
  /** The block's position: a new leader moves rows between blocks instead of redrawing every block. */
  key: string;
  /** Position in the table of the block's first row, counted from 0. */
  offset: number;
  rows: StandingsRow[];
}

/** Always `count` blocks of ceil(n / count) consecutive rows; trailing ones may be empty. */
export function standingsBlocks(rows: readonly StandingsRow[], count: number): StandingsBlock[] {
  const blocks = Math.max(1, count);
  const size = Math.ceil(rows.length / blocks);
  return Array.from({ length: blocks }, (_, b) => {
    const blockRows = size ? rows.slice(b * size, (b + 1) * size) : [];
    return { key: `block-${b}`, offset: b * size, rows: blockRows };
  });
}

import type { EliminationTreeOptions } from './elimination-tree-options';
import { LayoutPoint } from './layout-types';

/** Column and row pitch and the pair gap. */
export interface Pitch {
  column: number;
  row: number;
  pairGap: number;
}

export function pitchOf(options: EliminationTreeOptions): Pitch {
  return {
    column: options.boxWidth + options.columnGap,
    row: options.boxHeight + options.rowGap,
    pairGap: options.pairGap,
  };
}

/**
 * Raw y of row i in bracket column c: the first column in pairs, every later box centred between
 * its two feeders, pair gaps included.
 */
export function bracketRowY(column: number, row: number, { row: h, pairGap: g }: Pitch): number {
  if (column === 0) return row * h + Math.floor(row / 2) * g;
  const half = 2 ** (column - 1);
  return 2 ** column * row * h + (half - 0.5) * h + g * (half * row + 2 ** (column - 2) - 0.5);
}

/** Raw point to box top-left: padding and one label row above the first row. */
export function boxOrigin(raw: LayoutPoint, options: EliminationTreeOptions, paddingTopBottom = options.paddingTopBottom): LayoutPoint {
  return raw.translate(options.paddingLeftRight / 2, options.labelHeight + options.labelGap + paddingTopBottom / 2);
}

/** Canvas height of n rows with the pair gaps of the given number of first-column boxes. */
export function bracketHeight(rows: number, pairedBoxes: number, options: EliminationTreeOptions, paddingTopBottom = options.paddingTopBottom): number {
  const { row, pairGap } = pitchOf(options);
  const gaps = Math.max(0, Math.ceil(pairedBoxes / 2) - 1) * pairGap;
  return rows * row - options.rowGap + gaps + options.labelGap + options.labelHeight + paddingTopBottom;
}

export function rightCenterOf(topLeft: LayoutPoint, options: EliminationTreeOptions): LayoutPoint {
  return topLeft.translate(options.boxWidth, options.boxHeight / 2);
}

export function leftCenterOf(topLeft: LayoutPoint, options: EliminationTreeOptions): LayoutPoint {
  return topLeft.translate(0, options.boxHeight / 2);
}

export function bottomCenterOf(topLeft: LayoutPoint, options: EliminationTreeOptions): LayoutPoint {
  return topLeft.translate(options.boxWidth / 2, options.boxHeight);
}

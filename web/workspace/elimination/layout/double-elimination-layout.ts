import { DoubleEliminationBracket } from '../../../modes/double-elimination';
import type { IdRounds } from '../../../modes/core';
import { boxOrigin, bracketHeight } from './bracket-geometry';
import type { EliminationTreeOptions } from './elimination-tree-options';
import { LayoutEngine } from './layout-engine';
import { LayoutPoint, type LayoutMatch } from './layout-types';
import { SingleEliminationLayout } from './single-elimination-layout';

/** Connector slots of a loser column (or, for k = -1 .. , of a loser round counted from the first). */
export function loserSlots(k: number): number {
  return 2 ** Math.floor(k / 2);
}

/**
 * The loser side on the left, running right-to-left from the first loser round to the grand final
 * (column 0), and the winner side right of it, which also carries the grand final right of its final.
 */
export class DoubleEliminationLayout<M extends LayoutMatch = LayoutMatch> extends LayoutEngine<M> {
  readonly totalWidth: number;
  readonly totalHeight: number;
  /** Loser columns: 0 is the grand final, 1 the loser final, the last the first loser round. */
  readonly levelCount: number;
  readonly baseRoundPosition: number;
  readonly winnerSide: SingleEliminationLayout<M>;
  /** Only the loser side is drawn; it then runs left-to-right. */
  readonly inverted: boolean;
  private readonly loserColumns: readonly (readonly M[])[];
  private readonly pairGaps: number[][];

  constructor(rounds: readonly (readonly M[])[], options: EliminationTreeOptions) {
    super(options);
    // The split only moves rounds between lists; the winner side never draws its placeholder column.
    const [winnerColumns, loserRounds] = DoubleEliminationBracket.roundsToBrackets(rounds as unknown as IdRounds) as unknown as [M[][], M[][]];
    this.loserColumns = [...loserRounds].reverse();
    this.levelCount = this.loserColumns.length;
    const { showLoserBracket, showWinnerBracket } = options;
    const loserWidth = showLoserBracket ? this.levelCount * this.pitch.column - options.columnGap + options.paddingLeftRight : 0;
    const winnerOffset = showLoserBracket ? this.levelCount * this.pitch.column : options.rowGap;
    this.winnerSide = new SingleEliminationLayout(winnerColumns, options, winnerOffset, this.loserColumns[0] ?? []);
    this.totalWidth = loserWidth + (showWinnerBracket ? this.winnerSide.totalWidth : 0);
    this.inverted = showLoserBracket && !showWinnerBracket;
    this.baseRoundPosition = this.inverted ? 0 : loserWidth;
    const firstRoundBoxes = loserSlots(this.levelCount);
    this.totalHeight = bracketHeight(firstRoundBoxes, firstRoundBoxes, options);
    this.pairGaps = this.pairGapTable();
    this.placeBoxes();
  }

  /** Pair gaps per loser round r: kept over 1:1 rounds, averaged where two boxes feed one. */
  private pairGapTable(): number[][] {
    const table: number[][] = [];
    for (let r = 0; r < this.levelCount; r++) {
      const matches = this.loserRound(r).length;
      if (r === 0) {
        table.push(Array.from({ length: matches }, (_, i) => i * this.pitch.pairGap));
        continue;
      }
      const previous = table[r - 1]!;
      table.push(
        Array.from({ length: matches }, (_, i) => {
          if (matches === previous.length) return previous[i]!;
          if (2 * matches === previous.length) return ((previous[2 * i] ?? 0) + (previous[2 * i + 1] ?? 0)) / 2;
          return 0;
        }),
      );
    }
    return table;
  }

  /** Loser round r counted from the first loser round (r = 0). */
  private loserRound(r: number): readonly M[] {
    return this.loserColumns[this.levelCount - r - 1] ?? [];
  }

  private pairGap(r: number, row: number): number {
    if (r === -1) return Math.floor(row / 2) * this.pitch.pairGap;
    return this.pairGaps[r]?.[row] ?? 0;
  }

  private placeBoxes(): void {
    if (this.options.showWinnerBracket) this.boxes.push(...this.winnerSide.boxes);
    if (!this.options.showLoserBracket) return;
    this.loserColumns.forEach((column, c) => column.forEach((match, row) => this.place(match, this.topLeftForIndex(c, row))));
  }

  matchCountForIndex(column: number): number {
    return loserSlots(column);
  }

  /**
   * Every loser round with odd r sits half a box lower than the one before, so the 1:1 connectors
   * into it run downwards; the first loser round sits between pairs of first-round boxes.
   */
  topLeftForIndex(column: number, row: number): LayoutPoint {
    const r = this.levelCount - column - 1;
    const slots = loserSlots(r);
    const h = this.pitch.row;
    const x = (this.inverted ? r : column) * this.pitch.column;
    const y = 2 * slots * row * h + (slots - 0.5) * h + (Math.ceil(r / 2) * this.boxHeight) / 2 + this.pairGap(r, row);
    return boxOrigin(new LayoutPoint(x, y), this.options);
  }

  override leftCenterDoubleKoFinal(): LayoutPoint {
    return this.winnerSide.leftCenterDoubleKoFinal();
  }

  doubleFinalTopLeft(): LayoutPoint {
    return this.winnerSide.doubleFinalTopLeft();
  }
}

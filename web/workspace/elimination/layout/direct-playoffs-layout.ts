import type { EliminationTreeOptions } from './elimination-tree-options';
import { LayoutEngine } from './layout-engine';
import { LayoutPoint, type LayoutMatch } from './layout-types';

/** One column of placement matches, each with its own label row. */
export class DirectPlayoffsLayout<M extends LayoutMatch = LayoutMatch> extends LayoutEngine<M> {
  readonly totalWidth: number;
  readonly totalHeight: number;
  readonly levelCount = 1;
  readonly baseRoundPosition = 0;
  private readonly matches: readonly M[];
  private readonly rowPitch: number;

  constructor(rounds: readonly (readonly M[])[], options: EliminationTreeOptions) {
    super(options);
    this.matches = rounds.flat();
    this.rowPitch = options.labelHeight + options.labelGap + options.boxHeight + options.rowGap;
    this.totalWidth = options.boxWidth + options.paddingLeftRight;
    this.totalHeight = this.matches.length * this.rowPitch - options.rowGap + options.paddingTopBottom;
    this.matches.forEach((match, row) => this.place(match, this.topLeftForIndex(0, row)));
  }

  matchCountForIndex(): number {
    return this.matches.length;
  }

  topLeftForIndex(_column: number, row: number): LayoutPoint {
    const { paddingLeftRight, paddingTopBottom, labelHeight, labelGap } = this.options;
    return new LayoutPoint(paddingLeftRight / 2, row * this.rowPitch + paddingTopBottom / 2 + labelHeight + labelGap);
  }
}

import { bottomCenterOf, leftCenterOf, pitchOf, rightCenterOf, type Pitch } from './bracket-geometry';
import type { EliminationTreeOptions } from './elimination-tree-options';
import { LayoutPoint, type BracketLayout, type LayoutBox, type LayoutMatch } from './layout-types';

/** What the engines share: the sizes they take from the options, the boxes and the points of a box. */
export abstract class LayoutEngine<M extends LayoutMatch = LayoutMatch> implements BracketLayout<M> {
  readonly boxes: LayoutBox<M>[] = [];
  readonly boxWidth: number;
  readonly boxHeight: number;
  readonly labelHeight: number;
  readonly labelGap: number;
  hasThirdPlaceBox = false;
  abstract readonly totalWidth: number;
  abstract readonly totalHeight: number;
  abstract readonly levelCount: number;
  abstract readonly baseRoundPosition: number;
  protected readonly pitch: Pitch;

  constructor(readonly options: EliminationTreeOptions) {
    this.pitch = pitchOf(options);
    ({ boxWidth: this.boxWidth, boxHeight: this.boxHeight, labelHeight: this.labelHeight, labelGap: this.labelGap } = options);
  }

  abstract matchCountForIndex(column: number): number;
  abstract topLeftForIndex(column: number, row: number): LayoutPoint;

  topLeftThirdPlace(): LayoutPoint {
    return new LayoutPoint(0, 0);
  }

  leftCenterDoubleKoFinal(): LayoutPoint {
    return new LayoutPoint(0, 0);
  }

  rightCenterForIndex(column: number, row: number): LayoutPoint {
    return rightCenterOf(this.topLeftForIndex(column, row), this.options);
  }

  leftCenterForIndex(column: number, row: number): LayoutPoint {
    return leftCenterOf(this.topLeftForIndex(column, row), this.options);
  }

  bottomCenterForIndex(column: number, row: number): LayoutPoint {
    return bottomCenterOf(this.topLeftForIndex(column, row), this.options);
  }

  protected place(match: M, position: LayoutPoint, mirrored = false): void {
    this.boxes.push({ position, match, mirrored });
  }
}

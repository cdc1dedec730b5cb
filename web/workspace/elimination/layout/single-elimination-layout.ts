import { boxOrigin, bracketHeight, bracketRowY, leftCenterOf } from './bracket-geometry';
import type { EliminationTreeOptions } from './elimination-tree-options';
import { LayoutEngine } from './layout-engine';
import { LayoutPoint, type LayoutMatch } from './layout-types';

/**
 * Single elimination from the first round to the final, the third-place round drawn under the final
 * (or not at all). As the winner side of double elimination it also places the grand final.
 */
export class SingleEliminationLayout<M extends LayoutMatch = LayoutMatch> extends LayoutEngine<M> {
  readonly totalWidth: number;
  readonly totalHeight: number;
  readonly levelCount: number;
  readonly baseRoundPosition = 0;

  constructor(
    private readonly levels: readonly (readonly M[])[],
    options: EliminationTreeOptions,
    private readonly offsetLeft = 0,
    private readonly grandFinalRound?: readonly M[],
  ) {
    super(options);
    const rounds = levels.length;
    // The third-place round has no column of its own.
    this.levelCount = rounds <= 1 ? rounds : rounds - 1;
    this.totalWidth =
      this.levelCount * this.pitch.column - options.columnGap + options.paddingLeftRight +
      (grandFinalRound ? this.pitch.column + options.rowGap : 0);
    const firstRound = levels[0]?.length ?? 0;
    const rows = firstRound === 2 && options.thirdPlaceMatch ? 3 : firstRound;
    this.totalHeight = bracketHeight(rows, firstRound, options);
    this.placeBoxes();
  }

  private placeBoxes(): void {
    const rounds = this.levels.length;
    if (rounds <= 1) {
      this.levels[0]?.forEach((match, row) => this.place(match, this.topLeftForIndex(0, row)));
      return;
    }
    for (let column = 0; column <= rounds - 2; column++) {
      const round = column === rounds - 2 ? this.levels[rounds - 1]! : this.levels[column]!;
      round.forEach((match, row) => this.place(match, this.topLeftForIndex(column, row)));
    }
    const grandFinal = this.grandFinalRound?.[0];
    const thirdPlace = this.levels[rounds - 2]?.[0];
    if (grandFinal) this.place(grandFinal, this.doubleFinalTopLeft());
    else if (this.options.thirdPlaceMatch && thirdPlace) {
      this.place(thirdPlace, this.topLeftThirdPlace());
      this.hasThirdPlaceBox = true;
    }
  }

  matchCountForIndex(column: number): number {
    return this.levels[column]?.length ?? 0;
  }

  topLeftForIndex(column: number, row: number): LayoutPoint {
    const raw = new LayoutPoint(column * this.pitch.column + this.offsetLeft, bracketRowY(column, row, this.pitch));
    return boxOrigin(raw, this.options);
  }

  /** Under the final. */
  override topLeftThirdPlace(): LayoutPoint {
    return this.topLeftForIndex(this.levelCount - 1, 0).translate(0, 1.5 * this.pitch.row);
  }

  /** One column right of the winner final and half a row lower. */
  doubleFinalTopLeft(): LayoutPoint {
    return this.topLeftForIndex(this.levelCount - 1, 0).translate(this.pitch.column, this.pitch.row / 2);
  }

  override leftCenterDoubleKoFinal(): LayoutPoint {
    return leftCenterOf(this.doubleFinalTopLeft(), this.options);
  }

  /** Whether a grand final is placed right of the final. */
  get hasGrandFinal(): boolean {
    return this.grandFinalRound !== undefined;
  }
}

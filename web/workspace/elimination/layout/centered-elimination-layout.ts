import { boxOrigin, bracketHeight, bracketRowY } from './bracket-geometry';
import type { EliminationTreeOptions } from './elimination-tree-options';
import { LayoutEngine } from './layout-engine';
import { LayoutPoint, type LayoutMatch } from './layout-types';

/**
 * The bracket drawn from both sides: the first half of every round on the left, the second half
 * mirrored on the right, and the final raised in the middle above the semi-finals.
 */
export class CenteredEliminationLayout<M extends LayoutMatch = LayoutMatch> extends LayoutEngine<M> {
  readonly totalWidth: number;
  readonly totalHeight: number;
  readonly levelCount: number;
  readonly baseRoundPosition = 0;
  /** The final's column. */
  readonly middleColumn: number;
  private readonly paddingTopBottom: number;

  constructor(
    private readonly rounds: readonly (readonly M[])[],
    options: EliminationTreeOptions,
  ) {
    super(options);
    this.levelCount = rounds.length - 1;
    this.middleColumn = this.levelCount - 1;
    const firstRound = rounds[0]?.length ?? 0;
    // A small bracket needs room above its raised final.
    this.paddingTopBottom = options.paddingTopBottom + (firstRound <= 4 ? 3 * this.pitch.row : 0);
    this.totalWidth = (2 * this.levelCount - 2) * this.pitch.column - options.columnGap + options.paddingLeftRight;
    const rows = firstRound / 2 === 2 && options.thirdPlaceMatch ? 3 : firstRound / 2;
    this.totalHeight = bracketHeight(rows, firstRound / 2, options, this.paddingTopBottom);
    this.placeBoxes();
  }

  private placeBoxes(): void {
    const rounds = this.rounds.length;
    for (let column = 0; column < this.levelCount; column++) {
      const round = column === rounds - 2 ? this.rounds[rounds - 1]! : this.rounds[column]!;
      round.forEach((match, row) =>
        this.place(match, this.topLeftForIndex(column, row), column !== this.middleColumn && row >= this.halfOf(column)),
      );
    }
    const thirdPlace = this.rounds[rounds - 2]?.[0];
    if (this.options.thirdPlaceMatch && thirdPlace) {
      this.place(thirdPlace, this.topLeftThirdPlace());
      this.hasThirdPlaceBox = true;
    }
  }

  private halfOf(round: number): number {
    return (this.rounds[round]?.length ?? 0) / 2;
  }

  matchCountForIndex(column: number): number {
    return this.rounds[column]?.length ?? 0;
  }

  /** Position of row i of round c; rows of the second half move to the mirrored column. */
  topLeftForIndex(round: number, row: number): LayoutPoint {
    if (round > this.rounds.length - 1) throw new Error(`Invalid column index ${round}, Max is ${this.rounds.length - 1}`);
    if (!this.rounds[round]) return new LayoutPoint(0, 0);
    const half = this.halfOf(round);
    const mirrored = row >= half;
    const k = mirrored ? 2 * this.levelCount - round - 1 : round;
    const i = mirrored ? row - half : row;
    const m = this.middleColumn;
    const w = this.pitch.column;
    let x: number;
    let y: number;
    if (k === m) {
      x = (m - 0.5) * w;
      y = bracketRowY(m - 1, 0, this.pitch) - 1.2 * this.pitch.row;
    } else if (k > m) {
      x = (k - 2) * w;
      y = bracketRowY(2 * this.levelCount - k - 1, i, this.pitch);
    } else {
      x = k * w;
      y = bracketRowY(k, i, this.pitch);
    }
    return boxOrigin(new LayoutPoint(x, y), this.options, this.paddingTopBottom);
  }

  /** Under the final, below the semi-finals' level. */
  override topLeftThirdPlace(): LayoutPoint {
    return this.topLeftForIndex(this.middleColumn, 0).translate(0, 2.5 * this.pitch.row);
  }
}

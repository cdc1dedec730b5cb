import type { Match } from '../../../store/records/entities';
import type { EliminationTreeOptions } from './elimination-tree-options';

/** The engines read only these members of a match. */
export type LayoutMatch = Pick<Match, '_id' | 'state' | 'entries'>;

export class LayoutPoint {
  constructor(
    readonly x: number,
    readonly y: number,
  ) {}

  translate(dx: number, dy: number): LayoutPoint {
    return new LayoutPoint(this.x + dx, this.y + dy);
  }
}

export interface LayoutBox<M extends LayoutMatch = LayoutMatch> {
  /** Top-left corner. */
  position: LayoutPoint;
  /** The match as it was when laid out; the box follows it live. */
  match: M;
  /** Drawn right-to-left. */
  mirrored: boolean;
}

/** `name` is a translation key, or a plain text that is none. */
export interface TreeLabel {
  name: string;
  position: LayoutPoint;
  params?: Record<string, unknown>;
}

/** What every layout engine computes once in its constructor. */
export interface EliminationLayout<M extends LayoutMatch = LayoutMatch> {
  readonly boxes: LayoutBox<M>[];
  readonly totalWidth: number;
  readonly totalHeight: number;
  readonly boxWidth: number;
  readonly boxHeight: number;
  readonly labelHeight: number;
  readonly labelGap: number;
  readonly levelCount: number;
  /** Where the winner side starts. */
  readonly baseRoundPosition: number;
  readonly options: EliminationTreeOptions;
  /** A third-place box was placed (the option is on and the bracket has that round). */
  readonly hasThirdPlaceBox: boolean;
  matchCountForIndex(column: number): number;
  topLeftForIndex(column: number, row: number): LayoutPoint;
  topLeftThirdPlace(): LayoutPoint;
  leftCenterDoubleKoFinal(): LayoutPoint;
}

/** A layout of boxes in columns that connectors join. */
export interface BracketLayout<M extends LayoutMatch = LayoutMatch> extends EliminationLayout<M> {
  rightCenterForIndex(column: number, row: number): LayoutPoint;
  leftCenterForIndex(column: number, row: number): LayoutPoint;
}

export interface ConnectorRenderer {
  /** One SVG `path` element per connector. */
  readonly lines: string[];
  getSvg(): string;
}

export interface LabelPlacer {
  readonly labels: TreeLabel[];
}

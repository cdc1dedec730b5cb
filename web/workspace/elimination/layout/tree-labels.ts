import type { DirectPlayoffsLayout } from './direct-playoffs-layout';
import type { DoubleEliminationLayout } from './double-elimination-layout';
import { LayoutPoint, type EliminationLayout, type LabelPlacer, type TreeLabel } from './layout-types';

function above(layout: EliminationLayout, topLeft: LayoutPoint): LayoutPoint {
  return topLeft.translate(0, -(layout.labelHeight + layout.labelGap));
}

function columnLabel(layout: EliminationLayout, name: string, topLeft: LayoutPoint, topPosition: boolean): TreeLabel {
  const position = above(layout, topLeft);
  return { name, position: topPosition ? new LayoutPoint(position.x, 0) : position };
}

/** "FINALS-1-<matches>" over every column; the third-place label stays above its box. */
export class EliminationRoundLabels implements LabelPlacer {
  readonly labels: TreeLabel[] = [];

  constructor(layout: EliminationLayout, topPosition = false, centered = false) {
    const finalColumn = layout.levelCount - 1;
    for (let column = 0; column < layout.levelCount; column++) {
      const matches = layout.matchCountForIndex(column);
      const name = `FINALS-1-${matches}`;
      // The raised final of a centred tree keeps its label: on the top edge it would cover the semi-finals'.
      const onTop = topPosition && !(centered && column === finalColumn);
      this.labels.push(columnLabel(layout, name, layout.topLeftForIndex(column, 0), onTop));
      if (centered && column < finalColumn) {
        this.labels.push(columnLabel(layout, name, layout.topLeftForIndex(column, matches / 2), onTop));
      }
    }
    if (layout.hasThirdPlaceBox) this.labels.push({ name: 'THIRD_PLACE', position: above(layout, layout.topLeftThirdPlace()) });
  }
}

/** Loser columns count down from the grand final; winner columns count up from the base round. */
export class DoubleEliminationLabels implements LabelPlacer {
  readonly labels: TreeLabel[] = [];

  constructor(layout: DoubleEliminationLayout, topPosition = false) {
    const { options, levelCount, winnerSide } = layout;
    if (options.showLoserBracket) {
      for (let column = 0; column < levelCount; column++) {
        this.labels.push(columnLabel(layout, `${levelCount - column}. Looser`, layout.topLeftForIndex(column, 0), topPosition));
      }
    }
    if (!options.showWinnerBracket) return;
    for (let column = 0; column < winnerSide.levelCount; column++) {
      const name = column === 0 ? 'BASE_ROUND' : `${column}. Winner`;
      this.labels.push(columnLabel(layout, name, winnerSide.topLeftForIndex(column, 0), topPosition));
    }
    this.labels.push({ name: 'FINALS-1-1', position: above(layout, layout.doubleFinalTopLeft()) });
  }
}

/** The places each match decides; a bye decides its winner's place. */
export class DirectPlayoffsLabels implements LabelPlacer {
  readonly labels: TreeLabel[];

  constructor(layout: DirectPlayoffsLayout) {
    this.labels = layout.boxes.map(({ match, position }, i) => {
      const bye = match.entries.length < 2 || match.entries[1] === undefined;
      return bye
        ? { name: 'DIRECT_PLAYOFFS_BYE', position: above(layout, position), params: { place: 2 * i + 1 } }
        : { name: 'DIRECT_PLAYOFFS_PLACE', position: above(layout, position), params: { winner: 2 * i + 1, loser: 2 * i + 2 } };
    });
  }
}

import type { CenteredEliminationLayout } from './centered-elimination-layout';
import { connectPoints, createSvg, directConnectPoint, drawLine } from './connector-paths';
import type { DirectPlayoffsLayout } from './direct-playoffs-layout';
import { loserSlots, type DoubleEliminationLayout } from './double-elimination-layout';
import type { BracketLayout, ConnectorRenderer, EliminationLayout } from './layout-types';
import type { SingleEliminationLayout } from './single-elimination-layout';

abstract class Connectors implements ConnectorRenderer {
  readonly lines: string[] = [];

  constructor(private readonly layout: EliminationLayout) {}

  getSvg(): string {
    return createSvg(this.layout.totalWidth, this.layout.totalHeight, this.lines);
  }
}

/** Pairs of boxes join in the box of the next column they feed. */
function connectColumns(lines: string[], layout: BracketLayout): void {
  for (let column = 0; column <= layout.levelCount - 2; column++) {
    const rows = layout.matchCountForIndex(column);
    for (let row = 0; row + 1 < rows; row += 2) {
      connectPoints(
        lines,
        layout.rightCenterForIndex(column, row),
        layout.rightCenterForIndex(column, row + 1),
        layout.leftCenterForIndex(column + 1, Math.floor(row / 2)),
      );
    }
  }
}

export class SingleEliminationLines extends Connectors {
  constructor(layout: SingleEliminationLayout) {
    super(layout);
    if (layout.levelCount < 2) return;
    connectColumns(this.lines, layout);
    if (layout.hasGrandFinal) {
      this.lines.push(drawLine(layout.rightCenterForIndex(layout.levelCount - 1, 0), layout.leftCenterDoubleKoFinal(), true));
    }
  }
}

export class CenteredEliminationLines extends Connectors {
  constructor(layout: CenteredEliminationLayout) {
    super(layout);
    const rounds = layout.levelCount + 1;
    if (rounds < 2) return;
    for (let round = 0; round <= rounds - 4; round++) {
      const rows = layout.matchCountForIndex(round);
      for (let row = 0; row + 1 < rows; row += 2) {
        connectPoints(
          this.lines,
          layout.rightCenterForIndex(round, row),
          layout.rightCenterForIndex(round, row + 1),
          layout.leftCenterForIndex(round + 1, Math.floor(row / 2)),
        );
      }
    }
    // The semi-finals leave upwards into the raised final.
    const semiFinal = rounds - 3;
    const final = rounds - 2;
    if (semiFinal < 0) return;
    directConnectPoint(this.lines, layout.bottomCenterForIndex(semiFinal, 0), layout.leftCenterForIndex(final, 0));
    directConnectPoint(this.lines, layout.bottomCenterForIndex(semiFinal, 1), layout.rightCenterForIndex(final, 0));
  }
}

export class DoubleEliminationLines extends Connectors {
  constructor(layout: DoubleEliminationLayout) {
    super(layout);
    if (layout.options.showLoserBracket) this.connectLoserSide(layout);
    // Also when the winner side is hidden: its lines then fall outside the canvas.
    this.lines.push(...new SingleEliminationLines(layout.winnerSide).lines);
  }

  /** Odd columns take the previous loser round 1:1, even ones join pairs; the last column reads the winner first round. */
  private connectLoserSide(layout: DoubleEliminationLayout): void {
    for (let column = layout.levelCount - 1; column >= 0; column--) {
      if (column % 2 === 1) {
        for (let row = 0; row < loserSlots(column); row++) {
          this.lines.push(drawLine(layout.leftCenterForIndex(column + 1, row), layout.rightCenterForIndex(column, row), true));
        }
        continue;
      }
      for (let row = 0; row < loserSlots(column + 1) - 1; row += 2) {
        connectPoints(
          this.lines,
          layout.rightCenterForIndex(column + 1, row),
          layout.rightCenterForIndex(column + 1, row + 1),
          layout.leftCenterForIndex(column, Math.floor(row / 2)),
        );
      }
    }
  }
}

/** Placement matches are not joined. */
export class DirectPlayoffsLines extends Connectors {
  constructor(layout: DirectPlayoffsLayout) {
    super(layout);
  }
}

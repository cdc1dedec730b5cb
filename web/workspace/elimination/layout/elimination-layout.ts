import { CenteredEliminationLayout } from './centered-elimination-layout';
import { CenteredEliminationLines, DirectPlayoffsLines, DoubleEliminationLines, SingleEliminationLines } from './connector-renderers';
import { DirectPlayoffsLayout } from './direct-playoffs-layout';
import { DoubleEliminationLayout } from './double-elimination-layout';
import { EliminationTreeOptions, type EliminationTreeOptionsInit } from './elimination-tree-options';
import type { ConnectorRenderer, EliminationLayout, LabelPlacer, LayoutMatch } from './layout-types';
import { SingleEliminationLayout } from './single-elimination-layout';
import { DirectPlayoffsLabels, DoubleEliminationLabels, EliminationRoundLabels } from './tree-labels';

/** A layout with its connectors and, when labels are wanted, their placer. */
export interface EliminationTree<M extends LayoutMatch = LayoutMatch> {
  controller: EliminationLayout<M>;
  lineController: ConnectorRenderer;
  labelController?: LabelPlacer;
}

/**
 * Picks the engine by the flags as the caller gave them (an absent flag is off, so labels need
 * `showLabels` true); inside the engines the option defaults apply. No tree without rounds.
 */
export function buildEliminationTree<M extends LayoutMatch>(
  rounds: readonly (readonly M[])[],
  given: EliminationTreeOptionsInit | EliminationTreeOptions,
): EliminationTree<M> | undefined {
  if (rounds.length === 0) return undefined;
  const options = EliminationTreeOptions.fromObject(given);
  const topPosition = given.labelTopPosition === true;
  const withLabels = given.showLabels === true;
  if (given.directPlayoffs) {
    const layout = new DirectPlayoffsLayout(rounds, options);
    return { controller: layout, lineController: new DirectPlayoffsLines(layout), labelController: withLabels ? new DirectPlayoffsLabels(layout) : undefined };
  }
  if (given.doubleElimination) {
    const layout = new DoubleEliminationLayout(rounds, options);
    return {
      controller: layout,
      lineController: new DoubleEliminationLines(layout),
      labelController: withLabels ? new DoubleEliminationLabels(layout, topPosition) : undefined,
    };
  }
  const centered = given.centered === true;
  const layout = centered ? new CenteredEliminationLayout(rounds, options) : new SingleEliminationLayout(rounds, options);
  const lineController = centered
    ? new CenteredEliminationLines(layout as CenteredEliminationLayout<M>)
    : new SingleEliminationLines(layout as SingleEliminationLayout<M>);
  return {
    controller: layout,
    lineController,
    labelController: withLabels ? new EliminationRoundLabels(layout, topPosition, centered) : undefined,
  };
}

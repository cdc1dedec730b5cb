/** Where the bracket goes inside the widget: scaled by `factor`, then moved by `x` and `y` (unscaled px). */
export interface TreeFit {
  factor: number;
  x: number;
  y: number;
}

export interface TreeFitInput {
  /** The widget's drawn size, in unscaled pixels. */
  box: { width: number; height: number };
  /** The bracket's layout size, and the top of its first box or round label (its empty padding lies above). */
  tree: { width: number; height: number; contentTop: number };
  /** The lower edge of the tree name lying over the frame; 0 without a name. */
  nameBottom: number;
}

/**
 * The bracket fills the box, a small one enlarged, a large one reduced, centred in both directions.
 * The tree name keeps its size while the bracket shrinks with the window; where the bracket's first
 * boxes would reach under the name, the boxes are fitted into the space below the name instead.
 */
export function fitTree({ box, tree, nameBottom }: TreeFitInput): TreeFit | undefined {
  const whole = centred(box.width, box.height, tree.width, tree.height);
  if (!whole) return undefined;
  if (nameBottom <= 0 || whole.y + tree.contentTop * whole.factor >= nameBottom) return whole;
  const below = centred(box.width, box.height - nameBottom, tree.width, tree.height - tree.contentTop);
  if (!below) return whole;
  return { ...below, y: nameBottom + below.y - tree.contentTop * below.factor };
}

function centred(boxWidth: number, boxHeight: number, width: number, height: number): TreeFit | undefined {
  const factor = Math.min(boxWidth / width, boxHeight / height);
  if (!Number.isFinite(factor) || factor <= 0) return undefined;
  return { factor, x: Math.max(0, (boxWidth - width * factor) / 2), y: Math.max(0, (boxHeight - height * factor) / 2) };
}

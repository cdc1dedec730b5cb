import { createSvg, RADIUS } from '../layout/connector-paths';
import type { LayoutMatch } from '../layout/layout-types';

/** Sizes in pixels of the poule bracket, and whether its boxes take clicks. */
export interface PouleBracketOptions {
  boxWidth: number;
  boxHeight: number;
  rowGap: number;
  columnGap: number;
  sectionGap: number;
  paddingTopBottom: number;
  paddingLeftRight: number;
  headerGap: number;
  headerHeight: number;
  clickEnabled: boolean;
}

export const DEFAULT_POULE_BRACKET_OPTIONS: PouleBracketOptions = {
  boxWidth: 248,
  boxHeight: 94,
  rowGap: 16,
  columnGap: 81,
  sectionGap: 40,
  paddingTopBottom: 10,
  paddingLeftRight: 96,
  headerGap: 12,
  headerHeight: 32,
  clickEnabled: true,
};

export interface PouleBox<M extends LayoutMatch = LayoutMatch> {
  match: M;
  x: number;
  y: number;
  clickable: boolean;
  numberBadge?: string;
  /** Upper and lower side. */
  sourceBadges?: [string, string];
}

export interface PouleHeader {
  key: string;
  params?: Record<string, unknown>;
  x: number;
  y: number;
}

export interface PouleBracketLayout<M extends LayoutMatch = LayoutMatch> {
  width: number;
  height: number;
  boxes: PouleBox<M>[];
  headers: PouleHeader[];
  /** The connector lines as one SVG document. */
  svg: string;
}

const hasBothSides = (match: LayoutMatch) => match.entries.length === 2 && match.entries.every((side) => !!side);

/** A path through the points whose corners turn with quarter circles. */
function roundedPath(points: readonly [number, number][]): string {
  let d = `M ${points[0]![0]} ${points[0]![1]}`;
  for (let i = 1; i < points.length - 1; i++) {
    const [px, py] = points[i - 1]!;
    const [x, y] = points[i]!;
    const [nx, ny] = points[i + 1]!;
    const inLength = Math.hypot(x - px, y - py);
    const outLength = Math.hypot(nx - x, ny - y);
    const radius = Math.min(RADIUS, inLength / 2, outLength / 2);
    const before: [number, number] = [x - ((x - px) / inLength) * radius, y - ((y - py) / inLength) * radius];
    const after: [number, number] = [x + ((nx - x) / outLength) * radius, y + ((ny - y) / outLength) * radius];
    const turn = (x - px) * (ny - y) - (y - py) * (nx - x);
    d += ` L ${before[0]} ${before[1]} A ${radius} ${radius} 0 0 ${turn > 0 ? 1 : 0} ${after[0]} ${after[1]}`;
  }
  const [lx, ly] = points.at(-1)!;
  return `${d} L ${lx} ${ly}`;
}

const path = (points: [number, number][]) => `<path d="${roundedPath(points)}"/>`;

/**
 * The fixed bracket of one poule: two first-round matches, the winners' and losers' matches and
 * the barrage. Nothing for rounds that do not make a poule yet; a poule of three has no losers' match.
 */
export function pouleBracketLayout<M extends LayoutMatch>(
  rounds: readonly (readonly M[])[],
  options: PouleBracketOptions = DEFAULT_POULE_BRACKET_OPTIONS,
): PouleBracketLayout<M> | undefined {
  const [first, second, third] = rounds;
  if (!first || first.length < 2 || !second || second.length < 2 || !third || third.length < 1) return undefined;
  const [match1, match2] = first as [M, M];
  const [winners, losers] = second as [M, M];
  const barrage = third[0]!;
  // A poule of three has a bye for its losers' match; the losers' match of a poule of four has two
  // sides from the start, still empty until the first round is played.
  const ofThree = losers.entries.length < 2;

  const { boxWidth, boxHeight, rowGap, columnGap, sectionGap, paddingTopBottom, paddingLeftRight, headerGap, headerHeight } = options;
  const x1 = paddingLeftRight;
  const x2 = x1 + boxWidth + columnGap;
  const header1 = paddingTopBottom;
  const yA = header1 + headerHeight + headerGap;
  const yB = yA + boxHeight + rowGap;
  const yW = yA + (boxHeight + rowGap) / 2;
  const header2 = yB + boxHeight + sectionGap;
  const yL = header2 + headerHeight + headerGap;
  const width = 2 * paddingLeftRight + 2 * boxWidth + columnGap;
  const height = yL + boxHeight + paddingTopBottom;

  const box = (match: M, x: number, y: number, badges: Pick<PouleBox<M>, 'numberBadge' | 'sourceBadges'> = {}): PouleBox<M> => ({
    match,
    x,
    y,
    clickable: options.clickEnabled && hasBothSides(match),
    ...badges,
  });
  const byeFirst = match1.state === 'bye';
  const boxes = [
    box(match1, x1, yA, { numberBadge: '1' }),
    box(match2, x1, yB, { numberBadge: '2' }),
    box(winners, x2, yW, ofThree ? { numberBadge: '3' } : { sourceBadges: ['W1', 'W2'] }),
    ...(ofThree ? [] : [box(losers, x1, yL, { sourceBadges: ['L1', 'L2'] })]),
    box(barrage, x2, yL, { sourceBadges: ofThree ? ['L3', byeFirst ? 'L2' : 'L1'] : ['WL', 'LW'] }),
  ];

  const headers: PouleHeader[] = [
    { key: 'POULE_ROUND', params: { index: 1 }, x: x1, y: header1 },
    ofThree ? { key: 'POULE_ROUND', params: { index: 2 }, x: x2, y: header1 } : { key: 'POULE_ROUND_WINNERS', x: x2, y: header1 },
    { key: 'POULE_BARRAGE', x: x2, y: header2 },
    ...(ofThree ? [] : [{ key: 'POULE_ROUND_LOSERS', x: x1, y: header2 }]),
  ];

  const middle = (y: number) => y + boxHeight / 2;
  const right = x1 + boxWidth;
  const turn = right + columnGap / 2;
  const lines = [
    path([[right, middle(yA)], [turn, middle(yA)], [turn, middle(yW)], [x2, middle(yW)]]),
    path([[right, middle(yB)], [turn, middle(yB)], [turn, middle(yW)], [x2, middle(yW)]]),
  ];
  if (!ofThree) {
    const outer = (paddingLeftRight * 2) / 3;
    const inner = paddingLeftRight / 3;
    lines.push(
      path([[x1, middle(yA)], [outer, middle(yA)], [outer, middle(yB)], [x1, middle(yB)]]),
      path([[outer, middle(yW)], [inner, middle(yW)], [inner, middle(yL)], [x1, middle(yL)]]),
      path([[right, middle(yL)], [x2, middle(yL)]]),
    );
  }
  return { width, height, boxes, headers, svg: createSvg(width, height, lines) };
}

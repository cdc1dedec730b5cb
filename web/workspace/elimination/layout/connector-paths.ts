import type { LayoutPoint } from './layout-types';

export const RADIUS = 8;

const point = (p: Pick<LayoutPoint, 'x' | 'y'>) => `${p.x} ${p.y}`;
const at = (x: number, y: number) => `${x} ${y}`;
const arc = (radius: number, sweep: 0 | 1, x: number, y: number) => `A ${radius} ${radius} 0 0 ${sweep} ${at(x, y)}`;

/**
 * Horizontal from a to the turning line halfway, along it, and horizontally into b, with rounded
 * corners. A joining line (one of two meeting at b) ends in a sharp corner; a line to a higher
 * target stops on the turning line, where its lower partner draws the way into b.
 */
export function linePath(a: LayoutPoint, b: LayoutPoint, full: boolean): string {
  const radius = Math.min(RADIUS, Math.abs(a.y - b.y) / 2);
  if (radius < 1) return `M ${point(a)} L ${point(b)}`;
  const mx = b.x - (b.x - a.x) / 2;
  const rightwards = a.x < b.x;
  const toCorner = rightwards ? mx - radius : mx + radius;
  const start = `M ${point(a)} L ${at(toCorner, a.y)}`;
  if (b.y < a.y) return `${start} ${arc(radius, rightwards ? 0 : 1, mx, a.y - radius)} L ${at(mx, b.y)}`;
  const down = `${start} ${arc(radius, rightwards ? 1 : 0, mx, a.y + radius)}`;
  if (!full) return `${down} L ${at(mx, b.y)} L ${point(b)}`;
  const intoB = rightwards ? mx + radius : mx - radius;
  return `${down} L ${at(mx, b.y - radius)} ${arc(radius, rightwards ? 0 : 1, intoB, b.y)} L ${point(b)}`;
}

export function drawLine(a: LayoutPoint, b: LayoutPoint, full: boolean): string {
  return `<path d="${linePath(a, b, full)}"/>`;
}

/** One line from a to b, or, with a target, the two lines that join a and b in it. */
export function connectPoints(lines: string[], a: LayoutPoint, b: LayoutPoint, target?: LayoutPoint): void {
  if (!target) {
    lines.push(drawLine(a, b, true));
    return;
  }
  lines.push(drawLine(a, target, false), drawLine(b, target, false));
}

/** Vertically from a to b's height, then a quarter turn into a horizontal line to b. */
export function drawDirectLine(a: LayoutPoint, b: LayoutPoint): string {
  const lower = b.y > a.y;
  const right = b.x > a.x;
  const turnY = lower ? b.y - RADIUS : b.y + RADIUS;
  const sweep: 0 | 1 = lower === right ? 0 : 1;
  const turnX = right ? a.x + RADIUS : a.x - RADIUS;
  return `<path d="M ${point(a)} L ${at(a.x, turnY)} ${arc(RADIUS, sweep, turnX, b.y)} L ${point(b)}"/>`;
}

export function directConnectPoint(lines: string[], a: LayoutPoint, b: LayoutPoint): void {
  lines.push(drawDirectLine(a, b));
}

/** The lines carry no style: the tree strokes them. */
export function createSvg(width: number, height: number, lines: readonly string[]): string {
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}" viewBox="0 0 ${width} ${height}">\n` +
    `${lines.join('\n')}\n</svg>`
  );
}

/**
 * The few shapes the product marks are made of. One list of shapes is written
 * as SVG for the logos and rasterised for the PNG icons, so both always agree.
 * Coordinates are in the mark's own square of `MARK_SIZE` units.
 */
export const MARK_SIZE = 100;

export interface ClipCircle {
  cx: number;
  cy: number;
  r: number;
}

export type Shape =
  | { kind: 'circle'; cx: number; cy: number; r: number; fill: string }
  /** A circle outline, optionally only where it lies inside `clip`. */
  | { kind: 'ring'; cx: number; cy: number; r: number; width: number; stroke: string; clip?: ClipCircle }
  | { kind: 'roundRect'; x: number; y: number; w: number; h: number; rx: number; fill: string }
  /** A straight stroke with round caps. */
  | { kind: 'segment'; x1: number; y1: number; x2: number; y2: number; width: number; stroke: string };

export interface Raster {
  width: number;
  height: number;
  rgba: Uint8Array;
}

function ringSvg(shape: Extract<Shape, { kind: 'ring' }>, clipId: string): string {
  const circle =
    `<circle cx="${shape.cx}" cy="${shape.cy}" r="${shape.r}" fill="none" ` +
    `stroke="${shape.stroke}" stroke-width="${shape.width}"`;
  if (!shape.clip) return `${circle}/>`;
  const { cx, cy, r } = shape.clip;
  return (
    `<clipPath id="${clipId}"><circle cx="${cx}" cy="${cy}" r="${r}"/></clipPath>` +
    `${circle} clip-path="url(#${clipId})"/>`
  );
}

function shapeSvg(shape: Shape, clipId: string): string {
  switch (shape.kind) {
    case 'circle':
      return `<circle cx="${shape.cx}" cy="${shape.cy}" r="${shape.r}" fill="${shape.fill}"/>`;
    case 'ring':
      return ringSvg(shape, clipId);
    case 'roundRect':
      return (
        `<rect x="${shape.x}" y="${shape.y}" width="${shape.w}" height="${shape.h}" ` +
        `rx="${shape.rx}" fill="${shape.fill}"/>`
      );
    case 'segment':
      return (
        `<line x1="${shape.x1}" y1="${shape.y1}" x2="${shape.x2}" y2="${shape.y2}" ` +
        `stroke="${shape.stroke}" stroke-width="${shape.width}" stroke-linecap="round"/>`
      );
  }
}

/** SVG elements of the shapes; `idPrefix` keeps clip ids unique within one document. */
export function shapesSvg(shapes: readonly Shape[], idPrefix: string): string {
  return shapes.map((shape, index) => shapeSvg(shape, `${idPrefix}-clip-${index}`)).join('');
}

function insideCircle(x: number, y: number, cx: number, cy: number, r: number): boolean {
  return (x - cx) ** 2 + (y - cy) ** 2 <= r * r;
}

function distanceToSegment(x: number, y: number, s: Extract<Shape, { kind: 'segment' }>): number {
  const dx = s.x2 - s.x1;
  const dy = s.y2 - s.y1;
  const lengthSquared = dx * dx + dy * dy;
  const t = lengthSquared === 0 ? 0 : Math.max(0, Math.min(1, ((x - s.x1) * dx + (y - s.y1) * dy) / lengthSquared));
  return Math.hypot(x - (s.x1 + t * dx), y - (s.y1 + t * dy));
}

function insideRoundRect(x: number, y: number, s: Extract<Shape, { kind: 'roundRect' }>): boolean {
  if (x < s.x || x > s.x + s.w || y < s.y || y > s.y + s.h) return false;
  const cornerX = Math.max(s.x + s.rx - x, 0, x - (s.x + s.w - s.rx));
  const cornerY = Math.max(s.y + s.rx - y, 0, y - (s.y + s.h - s.rx));
  return cornerX * cornerX + cornerY * cornerY <= s.rx * s.rx;
}

function covers(shape: Shape, x: number, y: number): boolean {
  switch (shape.kind) {
    case 'circle':
      return insideCircle(x, y, shape.cx, shape.cy, shape.r);
    case 'ring': {
      const onRing = Math.abs(Math.hypot(x - shape.cx, y - shape.cy) - shape.r) <= shape.width / 2;
      const { clip } = shape;
      return onRing && (!clip || insideCircle(x, y, clip.cx, clip.cy, clip.r));
    }
    case 'roundRect':
      return insideRoundRect(x, y, shape);
    case 'segment':
      return distanceToSegment(x, y, shape) <= shape.width / 2;
  }
}

/** The one colour a shape is painted in: its fill, or its stroke for lines. */
export function paintOf(shape: Shape): string {
  return shape.kind === 'circle' || shape.kind === 'roundRect' ? shape.fill : shape.stroke;
}

export function withPaint(shape: Shape, colour: string): Shape {
  return shape.kind === 'circle' || shape.kind === 'roundRect' ? { ...shape, fill: colour } : { ...shape, stroke: colour };
}

function parseHex(colour: string): [number, number, number] {
  const match = /^#([0-9a-f]{6})$/i.exec(colour);
  if (!match?.[1]) throw new Error(`Colour must be #rrggbb: ${colour}`);
  const value = parseInt(match[1], 16);
  return [(value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff];
}

const SAMPLES = 4; // per axis, so 16 samples smooth each pixel's edges

export interface RasterOptions {
  /** Pixels per side of the square image. */
  size: number;
  /** Opaque background colour; transparent when absent. */
  background?: string;
  /** Empty margin on each side, as a fraction of the image side. */
  padding?: number;
}

/** Renders the shapes, painted in order, into a square RGBA image. */
export function rasterise(shapes: readonly Shape[], options: RasterOptions): Raster {
  const { size, padding = 0 } = options;
  const colours = shapes.map((shape) => parseHex(paintOf(shape)));
  const background = options.background ? parseHex(options.background) : undefined;
  const toMark = MARK_SIZE / (size * (1 - 2 * padding));
  const offset = padding * size;
  const rgba = new Uint8Array(size * size * 4);
  for (let py = 0; py < size; py++) {
    for (let px = 0; px < size; px++) {
      // Premultiplied colour and alpha of the pixel so far.
      let [r, g, b] = background ?? [0, 0, 0];
      let a = background ? 1 : 0;
      shapes.forEach((shape, index) => {
        let hits = 0;
        for (let sy = 0; sy < SAMPLES; sy++) {
          for (let sx = 0; sx < SAMPLES; sx++) {
            const x = (px + (sx + 0.5) / SAMPLES - offset) * toMark;
            const y = (py + (sy + 0.5) / SAMPLES - offset) * toMark;
            if (covers(shape, x, y)) hits++;
          }
        }
        const coverage = hits / (SAMPLES * SAMPLES);
        if (coverage === 0) return;
        const [cr, cg, cb] = colours[index] as [number, number, number];
        r = cr * coverage + r * (1 - coverage);
        g = cg * coverage + g * (1 - coverage);
        b = cb * coverage + b * (1 - coverage);
        a = coverage + a * (1 - coverage);
      });
      const at = (py * size + px) * 4;
      if (a > 0) {
        rgba[at] = Math.round(r / a);
        rgba[at + 1] = Math.round(g / a);
        rgba[at + 2] = Math.round(b / a);
      }
      rgba[at + 3] = Math.round(a * 255);
    }
  }
  return { width: size, height: size, rgba };
}

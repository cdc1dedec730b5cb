import { type Product, WHITE } from './marks';
import { MARK_SIZE, paintOf, type Shape, shapesSvg, withPaint } from './shapes';
import { type Background, svgDocument, text, textColour, textWidth } from './svg';

function markGroup(product: Product, x: number, y: number, size: number, idPrefix: string): string {
  const scale = size / MARK_SIZE;
  return `<g transform="translate(${x} ${y}) scale(${scale})">${shapesSvg(product.mark(product), idPrefix)}</g>`;
}

/** The mark alone, for the sidebar and the sign-in pages; it reads on either background. */
export function logoSmall(product: Product): string {
  return svgDocument(64, 64, markGroup(product, 0, 0, 64, 'logo-small'));
}

/** Mark and name side by side, 3:1 like the start screen's logo box. */
export function logoLarge(product: Product, background: Background): string {
  return svgDocument(
    600,
    200,
    markGroup(product, 16, 20, 160, 'logo-large') +
      text(196, 124, 64, textColour(background), product.name, { bold: true }),
  );
}

export function logoPoweredBy(product: Product, background: Background): string {
  return svgDocument(
    400,
    100,
    markGroup(product, 8, 10, 80, 'powered-by') +
      text(100, 40, 24, textColour(background), 'powered by') +
      text(100, 84, 40, textColour(background), product.name, { bold: true }),
  );
}

function isWhite(shape: Shape): boolean {
  return paintOf(shape) === WHITE;
}

/**
 * The one-colour mark of pinned tabs: the coloured areas in black, with the
 * white details cut out of them through a mask.
 */
export function pinnedTabSvg(product: Product): string {
  const shapes = product.mark(product);
  const body = shapes.filter((shape) => !isWhite(shape)).map((shape) => withPaint(shape, '#000000'));
  const cuts = shapes.filter(isWhite).map((shape) => withPaint(shape, '#000000'));
  return svgDocument(
    MARK_SIZE,
    MARK_SIZE,
    '<mask id="details">' +
      `<rect width="${MARK_SIZE}" height="${MARK_SIZE}" fill="${WHITE}"/>${shapesSvg(cuts, 'cut')}` +
      `</mask><g mask="url(#details)">${shapesSvg(body, 'body')}</g>`,
  );
}

/** An organisation or partner: a round emblem with the initial, then the name. */
export interface Emblem {
  name: string;
  colour: string;
}

function emblemCircle({ name, colour }: Emblem): string {
  return (
    `<circle cx="48" cy="48" r="40" fill="${colour}"/>` +
    text(48, 64, 44, WHITE, name.charAt(0).toUpperCase(), { bold: true, anchor: 'middle' })
  );
}

export function emblemLogo(emblem: Emblem, background: Background): string {
  const size = 36;
  return svgDocument(
    104 + textWidth(emblem.name, size) + 8,
    96,
    emblemCircle(emblem) + text(104, 61, size, textColour(background), emblem.name, { bold: true }),
  );
}

/** The emblem without the name, for small places. */
export function emblemOnly(emblem: Emblem): string {
  return svgDocument(96, 96, emblemCircle(emblem));
}

function calendarGlyph(colour: string, background: Background): string {
  const days = [0, 1, 2, 3]
    .flatMap((column) => [0, 1, 2].map((row) => `<rect x="${18 + column * 16}" y="${44 + row * 13}" width="10" height="8" rx="2" fill="${colour}"/>`))
    .join('');
  return (
    `<rect x="10" y="16" width="76" height="72" rx="8" fill="none" stroke="${textColour(background)}" stroke-width="5"/>` +
    `<rect x="10" y="16" width="76" height="20" rx="8" fill="${colour}"/>` +
    `<rect x="28" y="8" width="6" height="16" rx="3" fill="${textColour(background)}"/>` +
    `<rect x="62" y="8" width="6" height="16" rx="3" fill="${textColour(background)}"/>` +
    days
  );
}

export function calendarLogo(product: Product, background: Background): string {
  const title = 'Tournament calendar';
  return svgDocument(
    104 + textWidth(title, 32) + 8,
    96,
    calendarGlyph(product.primary, background) + text(104, 60, 32, textColour(background), title, { bold: true }),
  );
}

/** The sponsor's place in the calendar header until a sponsor's own artwork is deployed. */
export function calendarSponsor(product: Product, background: Background): string {
  const star = 'M48 14l9.4 19 21 3-15.2 14.8 3.6 20.9L48 61.8l-18.8 9.9 3.6-20.9L17.6 36l21-3z';
  return svgDocument(
    280,
    96,
    `<path d="${star}" fill="${product.secondary}"/>` + text(104, 61, 36, textColour(background), 'Sponsor', { bold: true }),
  );
}

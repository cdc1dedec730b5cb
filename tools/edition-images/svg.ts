export const SVG_NS = 'http://www.w3.org/2000/svg';
export const FONT = 'Roboto, Arial, sans-serif';

export type Background = 'dark' | 'light';

export function textColour(background: Background): string {
  return background === 'dark' ? '#ffffff' : '#202020';
}

/** A complete SVG document with its own view box and intrinsic size. */
export function svgDocument(width: number, height: number, body: string): string {
  return (
    `<svg xmlns="${SVG_NS}" viewBox="0 0 ${width} ${height}" width="${width}" height="${height}">` +
    `${body}</svg>\n`
  );
}

export function text(
  x: number,
  y: number,
  size: number,
  fill: string,
  content: string,
  options: { bold?: boolean; anchor?: 'start' | 'middle' | 'end' } = {},
): string {
  const weight = options.bold ? ' font-weight="700"' : '';
  const anchor = options.anchor && options.anchor !== 'start' ? ` text-anchor="${options.anchor}"` : '';
  return `<text x="${x}" y="${y}" font-family="${FONT}" font-size="${size}"${weight}${anchor} fill="${fill}">${content}</text>`;
}

/** A generous width of bold text, enough to size a view box around a name. */
export function textWidth(content: string, size: number): number {
  return Math.ceil(content.length * size * 0.75);
}

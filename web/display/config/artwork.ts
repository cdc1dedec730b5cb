import type { DisplayAttachment } from './display-config';

/** One product's logo and "powered by" strip, each for dark and for light backgrounds. */
export interface ProductArtwork {
  /** File-name prefix of the attachments, e.g. `petanque` for `petanque-logo-dark-bg.svg`. */
  prefix: string;
  name: string;
  accent: string;
}

export const PETANQUE_ARTWORK: ProductArtwork = {
  prefix: 'petanque',
  name: 'Boulemark',
  accent: '#4657BB',
};
export const TABLE_SOCCER_ARTWORK: ProductArtwork = {
  prefix: 'shufflon',
  name: 'Shufflon',
  accent: '#8dbd6b',
};

export type Background = 'dark' | 'light';
export type Mark = 'logo' | 'powered-by';

const SVG_TYPE = 'image/svg+xml';
const FONT = 'Roboto, Arial, sans-serif';

export function artworkFileName(
  artwork: ProductArtwork,
  mark: Mark,
  background: Background,
): string {
  return `${artwork.prefix}-${mark}-${background}-bg.svg`;
}

function textColor(background: Background): string {
  return background === 'dark' ? '#ffffff' : '#202020';
}

function logoSvg(artwork: ProductArtwork, background: Background): string {
  return (
    '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 400 300">' +
    `<circle cx="200" cy="110" r="80" fill="${artwork.accent}" ` +
    `stroke="${textColor(background)}" stroke-width="6"/>` +
    `<text x="200" y="270" font-family="${FONT}" font-size="56" font-weight="700" ` +
    'text-anchor="middle" ' +
    `fill="${textColor(background)}">${artwork.name}</text>` +
    '</svg>'
  );
}

function poweredBySvg(artwork: ProductArtwork, background: Background): string {
  return (
    '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 400 100">' +
    `<text x="390" y="40" font-family="${FONT}" font-size="24" text-anchor="end" ` +
    `fill="${textColor(background)}">powered by</text>` +
    `<text x="390" y="85" font-family="${FONT}" font-size="40" font-weight="700" ` +
    'text-anchor="end" ' +
    `fill="${artwork.accent}">${artwork.name}</text>` +
    '</svg>'
  );
}

export function artworkSvg(artwork: ProductArtwork, mark: Mark, background: Background): string {
  return mark === 'logo' ? logoSvg(artwork, background) : poweredBySvg(artwork, background);
}

/** The attachment as stored in a document: base64 without prefix. */
export function artworkAttachment(
  artwork: ProductArtwork,
  mark: Mark,
  background: Background,
): DisplayAttachment {
  return { content_type: SVG_TYPE, data: btoa(artworkSvg(artwork, mark, background)) };
}

/** The attachment as a complete `data:` address, the form the built-in defaults hold. */
export function artworkDataAddressAttachment(
  artwork: ProductArtwork,
  mark: Mark,
  background: Background,
): DisplayAttachment {
  const { content_type, data } = artworkAttachment(artwork, mark, background);
  return { content_type, data: `data:${content_type};base64,${data}` };
}

/** All four marks of a product, by file name. */
export function productAttachments(artwork: ProductArtwork): Record<string, DisplayAttachment> {
  const attachments: Record<string, DisplayAttachment> = {};
  for (const mark of ['logo', 'powered-by'] as const) {
    for (const background of ['dark', 'light'] as const) {
      const name = artworkFileName(artwork, mark, background);
      attachments[name] = artworkAttachment(artwork, mark, background);
    }
  }
  return attachments;
}

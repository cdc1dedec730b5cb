import type { TDocumentDefinitions } from 'pdfmake/interfaces';

/** The four embedded Roboto faces under the family every document uses. */
export const ROBOTO_FONTS = {
  Roboto: {
    normal: 'Roboto-Regular.ttf',
    bold: 'Roboto-Medium.ttf',
    italics: 'Roboto-Italic.ttf',
    bolditalics: 'Roboto-MediumItalic.ttf',
  },
};

/** The parts of pdfmake used here; its browser and its Node builds differ in how fonts are registered. */
export interface PdfMakeLibrary {
  addVirtualFileSystem?(vfs: Record<string, string>): void;
  sharedVirtualfs?: { writeFileSync(name: string, data: Uint8Array): void };
  addFonts?(fonts: typeof ROBOTO_FONTS): void;
  setFonts?(fonts: typeof ROBOTO_FONTS): void;
  setUrlAccessPolicy?(allow: (url: string) => boolean): void;
  setLocalAccessPolicy?(allow: (path: string) => boolean): void;
  createPdf(document: TDocumentDefinitions): { getBuffer(): Promise<Uint8Array> };
}

const base64Bytes = (text: string) => Uint8Array.from(atob(text), (character) => character.charCodeAt(0));

/**
 * Registers the embedded fonts, and lets the documents fetch nothing: every image is given inline,
 * so no address or path inside a document definition is ever followed.
 */
export function preparePdfMake(pdfMake: PdfMakeLibrary, vfs: Record<string, string>): void {
  if (pdfMake.addVirtualFileSystem) pdfMake.addVirtualFileSystem(vfs);
  else for (const [name, data] of Object.entries(vfs)) pdfMake.sharedVirtualfs?.writeFileSync(name, base64Bytes(data));
  if (pdfMake.addFonts) pdfMake.addFonts(ROBOTO_FONTS);
  else pdfMake.setFonts?.(ROBOTO_FONTS);
  pdfMake.setUrlAccessPolicy?.(() => false);
  pdfMake.setLocalAccessPolicy?.(() => false);
}

import { Injectable } from '@angular/core';
import type { TDocumentDefinitions } from 'pdfmake/interfaces';

import { isDesktop, saveFile } from '../../shell/desktop';
import { Logger } from '../../shell/logging';
import { preparePdfMake, type PdfMakeLibrary } from './pdf-fonts';

interface BrowserPdfMake extends PdfMakeLibrary {
  createPdf(document: TDocumentDefinitions): { getBuffer(): Promise<Uint8Array>; getBlob(): Promise<Blob> };
}

/**
 * Builds PDFs with pdfmake, loaded on the first request, and opens each in a new window. Where no
 * window opens (a blocked pop-up, a desktop web view that opens none) the PDF is saved instead.
 */
@Injectable({ providedIn: 'root' })
export class PdfGeneratorService {
  private readonly log = Logger.get('PdfGeneratorService');
  private library: Promise<{ pdfMake: BrowserPdfMake; fonts: Record<string, string> }> | undefined;

  /** Never fails to its caller: a failure of the library is logged. */
  async openPdf(document: TDocumentDefinitions, fileName = 'print.pdf'): Promise<void> {
    try {
      const { pdfMake, fonts } = await this.load();
      preparePdfMake(pdfMake, fonts);
      const blob = await pdfMake.createPdf(document).getBlob();
      if (!openInNewWindow(blob, fileName)) await saveFile(blob, fileName);
    } catch (error) {
      this.log.error('Failed to generate PDF', error);
    }
  }

  private load(): Promise<{ pdfMake: BrowserPdfMake; fonts: Record<string, string> }> {
    const defaultOf = <T>(module: unknown) => ((module as { default?: unknown }).default ?? module) as T;
    this.library ??= Promise.all([import('pdfmake/build/pdfmake'), import('pdfmake/build/vfs_fonts')]).then(([pdfMake, fonts]) => ({
      pdfMake: defaultOf<BrowserPdfMake>(pdfMake),
      fonts: defaultOf<Record<string, string>>(fonts),
    }));
    // A failed load is tried again with the next document.
    this.library.catch(() => (this.library = undefined));
    return this.library;
  }
}

/**
 * How long an opened window's address stays valid. The window reads the document as it opens and
 * its viewer keeps its own copy, so the address is given up afterwards; kept, every printed document
 * would stay in the page's memory for the rest of the day.
 */
export const PDF_ADDRESS_KEPT_MS = 60_000;

/**
 * False when no window opened; the address is then given up at once. The desktop program's PDF
 * window saves the document under the name its window is given after the last "/" (the part before
 * keeps every window's name its own).
 */
function openInNewWindow(pdf: Blob, fileName: string): boolean {
  const address = URL.createObjectURL(pdf);
  const target = isDesktop() ? `${crypto.randomUUID()}/${fileName}` : '_blank';
  if (window.open(address, target)) {
    setTimeout(() => URL.revokeObjectURL(address), PDF_ADDRESS_KEPT_MS);
    return true;
  }
  URL.revokeObjectURL(address);
  return false;
}

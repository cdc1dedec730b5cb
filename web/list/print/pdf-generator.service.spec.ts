// @vitest-environment jsdom
import '@angular/compiler';

const saved = vi.hoisted(() => [] as string[]);
const desktop = vi.hoisted(() => ({ is: false }));
vi.mock('../../shell/desktop', () => ({ isDesktop: () => desktop.is, saveFile: async (_contents: Blob, name: string) => void saved.push(name) }));

import { PDF_ADDRESS_KEPT_MS, PdfGeneratorService } from './pdf-generator.service';

describe('PdfGeneratorService', () => {
  it.each([
    ['opens the PDF in a new window', {} as Window, []],
    ['saves it where no window opens (a blocked pop-up, a desktop web view)', null, ['matches.pdf']],
  ])('%s', async (_case, opened, savedNames) => {
    saved.length = 0;
    URL.createObjectURL = () => 'blob:pdf';
    URL.revokeObjectURL = () => undefined;
    const open = vi.spyOn(window, 'open').mockReturnValue(opened);
    const service = new PdfGeneratorService();
    const pdfMake = { createPdf: () => ({ getBlob: async () => new Blob(['%PDF']) }) };
    vi.spyOn(service as unknown as { load(): Promise<unknown> }, 'load').mockResolvedValue({ pdfMake, fonts: {} });
    await service.openPdf({ content: [] }, 'matches.pdf');
    expect(open).toHaveBeenCalledWith('blob:pdf', '_blank');
    expect(saved).toEqual(savedNames);
  });

  it('gives up the address of an opened document once its window has read it', async () => {
    vi.useFakeTimers();
    try {
      const revoked: string[] = [];
      URL.createObjectURL = () => 'blob:sheets';
      URL.revokeObjectURL = (address: string) => void revoked.push(address);
      vi.spyOn(window, 'open').mockReturnValue({} as Window);
      const service = new PdfGeneratorService();
      const pdfMake = { createPdf: () => ({ getBlob: async () => new Blob(['%PDF']) }) };
      vi.spyOn(service as unknown as { load(): Promise<unknown> }, 'load').mockResolvedValue({ pdfMake, fonts: {} });
      await service.openPdf({ content: [] }, 'score-sheets.pdf');
      expect(revoked).toEqual([]);
      vi.advanceTimersByTime(PDF_ADDRESS_KEPT_MS);
      expect(revoked).toEqual(['blob:sheets']);
    } finally {
      vi.useRealTimers();
    }
  });

  it('names the desktop program\'s PDF window after the file, behind a part of its own', async () => {
    desktop.is = true;
    URL.createObjectURL = () => 'blob:pdf';
    const open = vi.spyOn(window, 'open').mockReturnValue({} as Window);
    const service = new PdfGeneratorService();
    const pdfMake = { createPdf: () => ({ getBlob: async () => new Blob(['%PDF']) }) };
    vi.spyOn(service as unknown as { load(): Promise<unknown> }, 'load').mockResolvedValue({ pdfMake, fonts: {} });
    await service.openPdf({ content: [] }, 'score-sheets.pdf');
    expect(open).toHaveBeenCalledWith('blob:pdf', expect.stringMatching(/^[0-9a-f-]{36}\/score-sheets\.pdf$/));
    desktop.is = false;
  });
});

import { mkdtemp, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Page } from 'playwright-core';

import { runProgram } from '../../tools/testing/run-program';
import { saveScreenshot } from './browser';

/**
 * Prints the standings from the overflow menu, as the organiser does: of the stage named `stage` when
 * given, else of the one the dialog proposes. Answers the PDF's text.
 */
export async function printFinalTable(page: Page, { stage }: { stage?: string } = {}): Promise<string> {
  await page.locator('app-main app-tournament-overflow-menu .overflow-trigger').click();
  await page.locator('.pel-menu button.print').click();
  const dialog = page.locator('app-print-dialog');
  await dialog.waitFor();
  await dialog.locator('pel-tab').nth(2).click();
  if (stage) {
    await dialog.locator('pel-select[label="TOURNAMENT-PRINT_LABEL-STAGE"] mat-select').click();
    await page.locator('mat-option', { hasText: stage }).click();
  }
  await saveScreenshot(page, 'print dialog');
  const opened = page.context().waitForEvent('page');
  await dialog.locator('pel-button').last().click();
  const pdf = await opened;
  const bytes = await page.evaluate(async (url) => {
    const data = new Uint8Array(await (await fetch(url)).arrayBuffer());
    return Array.from(data, (byte) => String.fromCharCode(byte)).join('');
  }, pdf.url());
  await pdf.close();
  // The dialog stays for another print until it is closed.
  await dialog.locator('pel-button').first().click();
  await dialog.waitFor({ state: 'detached' });
  const path = join(await mkdtemp(join(tmpdir(), 'pel-print-')), 'final-table.pdf');
  await writeFile(path, Buffer.from(bytes, 'latin1'));
  return runProgram('pdftotext', ['-layout', path, '-']);
}

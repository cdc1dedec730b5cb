import type { Page } from 'playwright-core';

import { saveScreenshot } from './browser';

/** Opens the result dialog of a match row and types the left side's points; Enter saves. */
export async function enterResultFromKeyboard(page: Page, row: number, leftPoints: string, { screenshot = false } = {}): Promise<void> {
  await page.locator('app-match-row').nth(row).locator('button.centre').click();
  await saveLeftPoints(page, leftPoints, { screenshot });
}

/** In the result dialog being opened, types the left side's points (the right side wins with 7) and saves with Enter. */
export async function saveLeftPoints(page: Page, leftPoints: string, { screenshot = false } = {}): Promise<void> {
  const dialog = page.locator('app-points-input-dialog');
  await dialog.waitFor();
  // The dialog focuses the left side's points once it is open; typing picks them and fills in the winning score.
  await page.waitForFunction(() => document.activeElement?.matches('app-points-input-dialog .side.left'));
  await page.keyboard.type(leftPoints);
  await dialog.locator('.result').filter({ hasText: `${leftPoints} : 7` }).waitFor();
  if (screenshot) await saveScreenshot(page, 'result dialog');
  await page.keyboard.press('Enter');
  await dialog.waitFor({ state: 'detached' });
}

// Venue-screen standings in side-by-side columns, drawn in Chromium by the standalone editor from its
// sample tournament: the columns keep equal widths whatever the length of the names in each.
import type { Locator, Page } from 'playwright-core';

import { unexpectedErrors, useBrowserApp } from './support/app-fixture';
import { saveScreenshot, standingStill } from './support/browser';

const app = useBrowserApp();

/** One narrow standings table split into three blocks: the team names are wider than a block. */
const SCREEN = {
  _id: 'columns',
  name: 'Standings in columns',
  gridConfig: { minCols: 24, maxCols: 24, minRows: 14, maxRows: 14 },
  fontSize: 20,
  widgets: [{ _id: 'standings', type: 'standings-table', x: 0, y: 0, cols: 8, rows: 14, options: { numColumns: 3, fontSize: 20, disableScroll: true } }],
};

async function loadScreen(page: Page, screen: object): Promise<void> {
  // A configuration without themes or pictures is taken with a warning for each.
  page.on('dialog', (dialog) => void dialog.accept());
  await page.locator('[data-test=load-config]').click();
  const load = page.locator('display-app-load-config-dialog');
  await load.locator('textarea').fill(JSON.stringify({ _id: 'standings-columns', screens: [screen] }));
  await load.locator('[data-test=load-config-json]').click();
  await load.waitFor({ state: 'detached' });
}

/** Each block's drawn width and right edge, and whether one of its names is cut short. */
function blocksOf(table: Locator): Promise<{ width: number; right: number; cut: boolean }[]> {
  return table.locator('.block').evaluateAll((blocks) =>
    blocks.map((block) => ({
      width: block.getBoundingClientRect().width,
      right: block.getBoundingClientRect().right,
      // A team's players are cut one by one.
      cut: [...block.querySelectorAll('.row:not(.head) .name')].some((name) => name.scrollWidth > name.clientWidth),
    })),
  );
}

describe('venue-screen standings in columns', () => {
  it('splits the rows into equal columns, cutting the names that do not fit', async () => {
    const page = await app.open('/display/standalone-editor');
    await page.setViewportSize({ width: 1600, height: 900 });
    await page.locator('display-app-screen-editor .editor-bar').waitFor();
    await loadScreen(page, SCREEN);

    const widget = page.locator('gridster-item[data-widget=standings-table]');
    const table = widget.locator('pel-tournament-standings-table');
    await expect.poll(() => table.locator('.block').count(), { timeout: 30_000 }).toBe(3);
    // The sample's teams of two, each drawn with its players' names.
    const names = table.locator('.row:not(.head) > .name');
    const drawn = async () => {
      const texts = await names.allInnerTexts();
      return texts.length > 10 && texts.every((name) => name.includes('/'));
    };
    await expect.poll(drawn, { timeout: 30_000 }).toBe(true);
    await standingStill(widget);
    await saveScreenshot(page, 'standings in three columns');

    // Each block would otherwise be as wide as its longest name, past the widget's frame.
    const blocks = await blocksOf(table);
    const widths = blocks.map((block) => block.width);
    expect(Math.max(...widths) - Math.min(...widths)).toBeLessThan(1);
    const frame = (await widget.boundingBox())!;
    expect(Math.max(...blocks.map((block) => block.right))).toBeLessThanOrEqual(frame.x + frame.width + 0.5);
    expect(blocks.map((block) => block.cut)).toEqual([true, true, true]);
    expect(unexpectedErrors(app.errors)).toEqual([]);
  }, 180_000);
});

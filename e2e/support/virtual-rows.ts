// The discipline page draws only the rows on screen: a test that needs a row further down scrolls
// its list until the row is drawn.
import type { Locator, Page } from 'playwright-core';

/** The scroll boxes of the discipline page's lists. */
export const ROUND_LIST_BOX = 'app-round-list .simplebar-content-wrapper';
export const STANDINGS_BOX = 'app-standings-table pel-scroll-container';

/** How long a scrolled list may take to draw its new rows. */
const DRAWN_MS = 1_000;

/**
 * Scrolls the list in `box` from its top, most of a screen at a time, until `row` is drawn, and
 * brings the row into view. Fails when the end of the list is reached without it. With `fromHere`
 * the list is scrolled on from where it stands: a row known to lie further down is found sooner.
 */
export async function scrollRowIntoView(page: Page, box: string, row: Locator, { fromHere = false } = {}): Promise<Locator> {
  const scroller = page.locator(box);
  if (!fromHere) await scroller.evaluate((element) => element.scrollTo({ top: 0 }));
  for (;;) {
    const drawn = await row
      .first()
      .waitFor({ state: 'attached', timeout: DRAWN_MS })
      .then(() => true, () => false);
    if (drawn) {
      await row.first().scrollIntoViewIfNeeded();
      return row.first();
    }
    const moved = await scroller.evaluate((element) => {
      const before = element.scrollTop;
      element.scrollBy({ top: element.clientHeight * 0.8 });
      return element.scrollTop !== before;
    });
    if (!moved) throw new Error(`The list in ${box} ends without the row ${row.toString()}`);
  }
}

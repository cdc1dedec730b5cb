import { unexpectedErrors, useBrowserApp, waitForStart } from './support/app-fixture';

const app = useBrowserApp();

describe('component demonstration page', () => {
  it('chooses a decision card with the keyboard and shows the chosen value', async () => {
    const page = await app.open('/pel-components');
    await waitForStart(page);
    const cards = page.locator('sf-pel-components pel-decision-select-item');
    await expect(cards.count()).resolves.toBe(2);
    expect(await cards.first().locator('.title').textContent()).toContain('Runden löschen');
    const box = await page.locator('pel-decision-select').boundingBox();
    expect(box?.width).toBe(792);
    const choice = page.locator('sf-pel-components .choice');
    expect((await choice.textContent())?.trim()).toBe('');

    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    await expect.poll(() => choice.textContent()).toContain('export');
    expect(await cards.nth(1).getAttribute('class')).toContain('selected');
    expect((await cards.nth(0).getAttribute('class')) ?? '').not.toContain('selected');

    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Space');
    await expect.poll(() => choice.textContent()).toContain('delete');
    expect(await cards.nth(0).getAttribute('aria-pressed')).toBe('true');
    // The card picture is drawn from the sprite's element "icon".
    const pictureWidth = await cards.first().locator('.picture svg').evaluate((svg) => svg.getBoundingClientRect().width);
    expect(pictureWidth).toBe(96);
    expect(unexpectedErrors(app.errors)).toEqual([]);
  });
});

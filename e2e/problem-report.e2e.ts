import { unexpectedErrors, useBrowserApp, waitForStart } from './support/app-fixture';
import { saveScreenshot } from './support/browser';

const app = useBrowserApp();

describe('problem report dialog', () => {
  it('opens from the toast of an uncaught error, checks its description, shows what is sent and closes', async () => {
    const page = await app.open('/pel-components');
    await waitForStart(page);
    await page.evaluate(() => {
      setTimeout(() => {
        throw new Error('Broken on purpose');
      });
    });

    const toast = page.locator('.pel-snackbar.error');
    await toast.waitFor({ timeout: 10_000 });
    expect(await toast.innerText()).toContain('Broken on purpose');
    await toast.getByRole('button', { name: 'Report' }).click();

    const dialog = page.locator('mat-dialog-container#error-report-dialog');
    await dialog.waitFor({ timeout: 10_000 });
    const description = dialog.locator('textarea');
    await description.fill('too short');
    await description.blur();
    await dialog.getByText('The minimum length is not reached').waitFor();
    await saveScreenshot(page, 'invalid');

    await dialog.getByRole('button', { name: 'What is sent?' }).click();
    const environment = dialog.locator('pre.preview').nth(1);
    await environment.waitFor();
    expect(JSON.parse(await environment.innerText())).toMatchObject({ appName: 'Shufflon 3', sport: 'table_soccer' });
    await saveScreenshot(page, 'details');

    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached', timeout: 10_000 });
    expect(unexpectedErrors(app.errors).filter((error) => !error.includes('Broken on purpose'))).toEqual([]);
  });
});

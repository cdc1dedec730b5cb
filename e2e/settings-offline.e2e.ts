// Settings chosen on a new machine while the document server cannot be reached: the choice shows at
// once, holds over a reload, and once the server answers it joins the server's copy of the settings
// without the plain defaults written over what that copy held.
import 'fake-indexeddb/auto';

import { DARK_CLASS } from '../web/shell/theme/theme.service';
import { PelDatabasePouch } from '../web/sync/user-documents/pel-database-pouch';
import { waitForStart } from './support/app-fixture';
import { newContext, saveScreenshot } from './support/browser';
import { accessTokenOf, routeConfigToServices, sessionStorageOf, storeSession } from './support/local-services';
import { HOST, startTwoMachineBed, type Machine, type TwoMachineBed } from './support/two-machines';

const SETTINGS_ID = 'petanque-pel-user-settings';
/** Nothing listens there: every request to it is refused at once. */
const UNREACHABLE = 'http://127.0.0.1:9';

let bed: TwoMachineBed;
let machine: Machine | undefined;

beforeAll(async () => {
  bed = await startTwoMachineBed();
}, 120_000);

afterAll(() => bed?.close([machine]));

/** The user's database on the document server, read and written with the user's token. */
async function serverDatabase(): Promise<PelDatabasePouch> {
  const token = accessTokenOf(await sessionStorageOf(bed.account, bed.services.identityUrl));
  return new PelDatabasePouch(`${bed.services.documentUrl}/userdb-${PelDatabasePouch.convertUserNameToHex(bed.account.sub)}`, {
    fetch: (url, options) => {
      const headers = new Headers(options?.headers);
      headers.set('Authorization', `Bearer ${token}`);
      return fetch(url, { ...options, headers });
    },
  });
}

describe('settings changed before the document server was reached', () => {
  it('take effect at once, hold over a reload, and reach the server copy without defaults over it', async () => {
    const server = await serverDatabase();
    // Set on another machine: the welcome dialog dismissed there, which the defaults would undo.
    await server.upsert(SETTINGS_ID, { theme: 'light', welcomeDialogDismissed: true, type: 'user-settings' });

    const addresses = { ...bed.services, documentUrl: UNREACHABLE };
    const context = await newContext(bed.browser);
    await routeConfigToServices(context, addresses);
    await storeSession(context, bed.services, bed.account);
    const page = await context.newPage();
    machine = { context, page };
    const dark = () => page.evaluate((name) => document.documentElement.classList.contains(name), DARK_CLASS);

    await page.goto(`http://${HOST}:${bed.server.port}/account/preferences`, { waitUntil: 'domcontentloaded', timeout: 60_000 });
    await waitForStart(page);
    await page.locator('[data-theme=dark]').click();
    await expect.poll(dark, { timeout: 5_000, message: 'the dark theme at once' }).toBe(true);
    await saveScreenshot(page, 'dark while the server is out of reach');

    await page.reload({ waitUntil: 'domcontentloaded' });
    await waitForStart(page);
    await expect.poll(dark, { timeout: 10_000, message: 'the dark theme after a reload' }).toBe(true);

    addresses.documentUrl = bed.services.documentUrl;
    await page.reload({ waitUntil: 'domcontentloaded' });
    await waitForStart(page);
    await expect
      .poll(async () => {
        const { theme, welcomeDialogDismissed } = await server.pouch.get<Record<string, unknown>>(SETTINGS_ID);
        return { theme, welcomeDialogDismissed };
      }, { timeout: 30_000, message: 'the choice in the server copy' })
      .toEqual({ theme: 'dark', welcomeDialogDismissed: true });
    expect(await dark()).toBe(true);
  }, 180_000);
});

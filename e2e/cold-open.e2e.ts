// A signed-in user's tournament opened cold by its address: the page starts, sign-in settles late,
// and the workspace loads the tournament from that user's event log, every time. A load that began
// before the event log had switched to the user read the anonymous database and had it closed under
// it ("Database has been closed").
import { unexpectedErrors, useBrowserApp, waitForStart } from './support/app-fixture';
import { courtsTournament } from './support/courts-tournament';
import { writeEventLog } from './support/event-log-seed';
import { useLocalServices } from './support/local-service-fixture';
import { storeSession } from './support/local-services';

const services = useLocalServices();
const app = useBrowserApp({ editionConfig: (text) => services.editionConfig(text) });

const OPENS = 10;
/** Sign-in answers this late, as on a slow connection: the workspace is loaded by then and waits for it. */
const IDENTITY_DELAY_MS = 1500;

describe('a tournament opened cold by its address', () => {
  it('shows the signed-in user\'s tournament at every start, without a database error', async () => {
    const seed = await courtsTournament('e2e-cold-open-cup');
    const tab = await app.open('/pel-components');
    await waitForStart(tab);
    await storeSession(tab.context(), services.process, services.organiser);
    await writeEventLog(tab, { ...seed.rows, databaseName: `pel-database-${services.organiser.sub}` });
    const identity = new URL(services.process.identityUrl).origin;
    await tab.context().route(
      (url) => url.origin === identity,
      async (route) => {
        await new Promise((resolve) => setTimeout(resolve, IDENTITY_DELAY_MS));
        await route.continue();
      },
    );
    const address = tab.url().replace('/pel-components', `/${seed.tournamentId}/courts`);
    const shown: string[] = [];
    for (let open = 0; open < OPENS; open++) {
      await tab.goto(address, { waitUntil: 'commit' });
      await tab.locator('app-courts, app-tournament-list').first().waitFor();
      shown.push(new URL(tab.url()).pathname);
    }
    expect(shown).toEqual(Array.from({ length: OPENS }, () => `/${seed.tournamentId}/courts`));
    expect(unexpectedErrors(app.errors)).toEqual([]);
  }, 180_000);
});

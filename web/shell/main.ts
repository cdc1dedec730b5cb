import { loadStartAreaCode } from './routing/area-code';
import { startElectionEarly } from './routing/election-start';

// The entry holds only the main-tab election, which needs no framework and no library: it comes with
// the entry's own small part, so its fixed wait begins with the page's first script and runs beside
// the loading and evaluation of everything else. Everything else is requested at once, side by side:
// the application's code; the edition documents and then the interface's texts, fetched by a part
// that needs no framework while the framework's code still loads; and the code of the page the
// address opens.
const election = attempt(() => startElectionEarly(location.pathname));
const application = import('./start-application');
const early = import('./startup/early-start').then(({ startEarly }) => startEarly());
loadStartAreaCode(location.pathname);

// A page that failed to start must not stay in the election: as main it would park the tabs that can work.
Promise.all([application, election, early])
  .then(([{ startApplication }, elected, started]) => startApplication({ election: elected, ...started }))
  .catch(async (error: unknown) => {
    (await election.catch(() => undefined))?.election.stop();
    console.error(error);
  });

/** Runs a step at once; its failure rejects, as a failed import does. */
function attempt<T>(step: () => T): Promise<T> {
  return new Promise((resolve) => resolve(step()));
}

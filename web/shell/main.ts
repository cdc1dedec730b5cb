import { loadStartAreaCode } from './routing/area-code';

// This entry imports no code of its own: everything it asks for is requested at once, side by
// side. The main-tab election starts as soon as its own small part has arrived, so its fixed
// wait runs beside the loading and evaluation of the rest of the application, the configuration,
// the framework's start and the translations; the edition documents and then the interface's
// texts are fetched by a part that needs no framework, while the framework's code still loads; the
// code of the page the address opens loads beside them too.
const application = import('./start-application');
const election = import('./routing/election-start').then(({ startElectionEarly }) => startElectionEarly(location.pathname));
const early = import('./startup/early-start').then(({ startEarly }) => startEarly());
loadStartAreaCode(location.pathname);

// A page that failed to start must not stay in the election: as main it would park the tabs that can work.
Promise.all([application, election, early])
  .then(([{ startApplication }, elected, started]) => startApplication({ election: elected, ...started }))
  .catch(async (error: unknown) => {
    (await election.catch(() => undefined))?.election.stop();
    console.error(error);
  });

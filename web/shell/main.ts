import { loadStartAreaCode } from './routing/area-code';
import { startElectionEarly } from './routing/election-start';

// The main-tab election begins before the application's code is loaded: this entry holds only
// the election, so its fixed wait runs beside the loading and evaluation of that code, the
// configuration, the framework's start and the translations.
const election = startElectionEarly(location.pathname);
// The code of the page the address opens loads beside them too, not after the framework started.
loadStartAreaCode(location.pathname);

// A page that failed to start must not stay in the election: as main it would park the tabs that can work.
import('./start-application')
  .then(({ startApplication }) => startApplication({ election }))
  .catch((error: unknown) => {
    election?.election.stop();
    console.error(error);
  });

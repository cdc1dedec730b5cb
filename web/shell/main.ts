import { bootstrapApplication } from '@angular/platform-browser';

import { appConfig } from './app.config';
import { installExternalLinkHandler, isDesktop } from './desktop';
import { registerLocales } from './i18n/locale-data';
import { AppComponent } from './root';
import { startElectionEarly } from './routing/early-election';
import { markStart, PreFlight } from './startup';

registerLocales();
// Before anything can render a link.
if (isDesktop()) installExternalLinkHandler();

// Its wait runs beside the loading below.
const election = startElectionEarly(location.pathname);

// A failed start leaves the start screen standing until the page is reloaded. Such a page must not
// stay in the election either: as main it would park the tabs that can work.
PreFlight()
  .then((loaded) => {
    markStart('config');
    return bootstrapApplication(AppComponent, appConfig(loaded, { election }));
  })
  .then(() => markStart('framework'))
  .catch((error: unknown) => {
    election?.election.stop();
    console.error(error);
  });

import { bootstrapApplication } from '@angular/platform-browser';

import { appConfig } from './app.config';
import { installExternalLinkHandler, isDesktop } from './desktop';
import { registerLocales } from './i18n/locale-data';
import { AppComponent } from './root';
import { PreFlight } from './startup';

registerLocales();
// Before anything can render a link.
if (isDesktop()) installExternalLinkHandler();

// A failed start leaves the start screen standing until the page is reloaded.
PreFlight()
  .then((loaded) => bootstrapApplication(AppComponent, appConfig(loaded)))
  .catch((error: unknown) => console.error(error));

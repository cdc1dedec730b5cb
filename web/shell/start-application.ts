import { bootstrapApplication } from '@angular/platform-browser';

import { appConfig, type StartedBeforeFramework } from './app.config';
import { installExternalLinkHandler, isDesktop } from './desktop';
import { registerLocales } from './i18n/locale-data';
import { AppComponent } from './root';
import { markStart, PreFlight } from './startup';

/**
 * The start proper: locale data, the desktop's link handler, both edition documents and the
 * framework. Resolves once the framework runs; a failed start leaves the start screen standing
 * until the page is reloaded.
 */
export async function startApplication(started: StartedBeforeFramework): Promise<void> {
  registerLocales();
  // Before anything can render a link.
  if (isDesktop()) installExternalLinkHandler();
  const loaded = await PreFlight();
  markStart('config');
  await bootstrapApplication(AppComponent, appConfig(loaded, started));
  markStart('framework');
}

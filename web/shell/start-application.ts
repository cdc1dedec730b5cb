import { isDevMode } from '@angular/core';
import { bootstrapApplication } from '@angular/platform-browser';

import { appConfig, type StartedBeforeFramework } from './app.config';
import { AppConfigService } from './config';
import { installExternalLinkHandler, isDesktop } from './desktop';
import { fetchTranslationsEarly } from './i18n/early-translations';
import { registerLocales } from './i18n/locale-data';
import { AppComponent } from './root';
import { markStart, PreFlight } from './startup';

/**
 * The start proper: locale data, the desktop's link handler, both edition documents and the
 * framework. Resolves once the framework runs; a failed start leaves the start screen standing
 * until the page is reloaded.
 */
export async function startApplication({ election }: Pick<StartedBeforeFramework, 'election'>): Promise<void> {
  registerLocales();
  // Before anything can render a link.
  if (isDesktop()) installExternalLinkHandler();
  const loaded = await PreFlight();
  markStart('config');
  // The interface's texts need only the configuration: they travel while the framework starts.
  const translations = fetchTranslationsEarly(new AppConfigService(loaded.appConfig, loaded.buildInfo, isDevMode()));
  await bootstrapApplication(AppComponent, appConfig(loaded, { election, translations }));
  markStart('framework');
}

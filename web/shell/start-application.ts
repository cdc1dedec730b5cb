import { bootstrapApplication } from '@angular/platform-browser';

import { appConfig, type StartedBeforeFramework } from './app.config';
import { installExternalLinkHandler, isDesktop } from './desktop';
import { registerLocales } from './i18n/locale-data';
import { AppComponent } from './root';
import { markStart } from './startup';
import type { EarlyStart } from './startup/early-start';

/** What the entry began before the framework's code was in. */
export type StartOptions = Pick<StartedBeforeFramework, 'election'> & EarlyStart;

/**
 * The start proper: locale data, the desktop's link handler, both edition documents and the
 * framework. Resolves once the framework runs; a failed start leaves the start screen standing
 * until the page is reloaded.
 */
export async function startApplication({ election, documents, translations }: StartOptions): Promise<void> {
  registerLocales();
  // Before anything can render a link.
  if (isDesktop()) installExternalLinkHandler();
  const loaded = await documents;
  markStart('config');
  // Asked for as the documents came in: they travel while the framework starts.
  await bootstrapApplication(AppComponent, appConfig(loaded, { election, translations: await translations }));
  markStart('framework');
}

import { registerLocaleData } from '@angular/common';
import { bootstrapApplication } from '@angular/platform-browser';

import { appConfig, type StartedBeforeFramework } from './app.config';
import { installExternalLinkHandler, isDesktop } from './desktop';
import { AppComponent } from './root';
import { markStart } from './startup';
import type { EarlyStart } from './startup/early-start';

/** What the entry began before the framework's code was in. */
export type StartOptions = Pick<StartedBeforeFramework, 'election'> & EarlyStart;

/**
 * The start proper: the window's locale data, the desktop's link handler, both edition documents and the
 * framework. Resolves once the framework runs; a failed start leaves the start screen standing
 * until the page is reloaded.
 */
export async function startApplication({ election, documents, translations, localeData }: StartOptions): Promise<void> {
  const locale = await localeData;
  // Number and date pipes look it up when they first run.
  if (locale) registerLocaleData(locale.data, locale.id);
  // Before anything can render a link.
  if (isDesktop()) installExternalLinkHandler();
  const loaded = await documents;
  markStart('config');
  // Asked for as the documents came in: they travel while the framework starts.
  await bootstrapApplication(AppComponent, appConfig(loaded, { election, translations: await translations }));
  markStart('framework');
}

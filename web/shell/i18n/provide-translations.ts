import { HttpBackend, HttpErrorResponse } from '@angular/common/http';
import { inject, InjectionToken, LOCALE_ID, type Provider } from '@angular/core';
import { provideTranslateCompiler, provideTranslateLoader, provideTranslateService } from '@ngx-translate/core';
import { MultiTranslateHttpLoader } from 'ngx-translate-multi-http-loader';
import { tap } from 'rxjs';

import { AppConfigService } from '../config';
import { answeringEarly, EARLY_TRANSLATIONS } from './early-translations-backend';
import { LazyMessageFormatCompiler } from './lazy-message-compiler';
import { localeIdFactory } from './locale';
import { translateLoaderConfigFactory, type TranslateLoaderConfig } from './translation-resources';

export const TRANSLATE_LOADER_CONFIG = new InjectionToken<TranslateLoaderConfig>('TRANSLATE_LOADER_CONFIG');

/**
 * The translation service with the multi-file loader and the ICU compiler, and the framework
 * locale. Needs `AppConfigService` and the HTTP client providers. Files fetched before the
 * framework (`EARLY_TRANSLATIONS`) answer the loader's first requests for them.
 */
export function provideTranslations(): Provider[] {
  return [
    { provide: TRANSLATE_LOADER_CONFIG, useFactory: translateLoaderConfigFactory, deps: [AppConfigService] },
    provideTranslateService({
      loader: provideTranslateLoader(
        () =>
          new MultiTranslateHttpLoader(
            reportingFailures(answeringEarly(inject(HttpBackend), inject(EARLY_TRANSLATIONS))),
            inject(TRANSLATE_LOADER_CONFIG).resources,
          ),
      ),
      compiler: provideTranslateCompiler(LazyMessageFormatCompiler),
    }),
    { provide: LOCALE_ID, useFactory: () => localeIdFactory() },
  ];
}

/**
 * A translation file that cannot be read only drops its own keys, so it is a warning that names the
 * file and the reason (the table-soccer edition has no wording file of its own, and the host answers
 * a missing file with its start page, which is no JSON).
 */
function reportingFailures(backend: HttpBackend): HttpBackend {
  return {
    handle: (request) =>
      backend.handle(request).pipe(
        tap({
          error: (error: unknown) => {
            const reason = error instanceof HttpErrorResponse ? error.message : String(error);
            console.warn(`Translation file ${request.url} not loaded: ${reason}`);
          },
        }),
      ),
  };
}

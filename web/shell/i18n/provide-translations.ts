import { HttpBackend } from '@angular/common/http';
import { inject, InjectionToken, LOCALE_ID, type Provider } from '@angular/core';
import { provideTranslateCompiler, provideTranslateLoader, provideTranslateService } from '@ngx-translate/core';
import { TranslateMessageFormatCompiler } from 'ngx-translate-messageformat-compiler';
import { MultiTranslateHttpLoader } from 'ngx-translate-multi-http-loader';

import { AppConfigService } from '../config';
import { localeIdFactory } from './locale';
import { translateLoaderConfigFactory, type TranslateLoaderConfig } from './translation-resources';

export const TRANSLATE_LOADER_CONFIG = new InjectionToken<TranslateLoaderConfig>('TRANSLATE_LOADER_CONFIG');

/**
 * The translation service with the multi-file loader and the ICU compiler, and the framework
 * locale. Needs `AppConfigService` and the HTTP client providers.
 */
export function provideTranslations(): Provider[] {
  return [
    { provide: TRANSLATE_LOADER_CONFIG, useFactory: translateLoaderConfigFactory, deps: [AppConfigService] },
    provideTranslateService({
      loader: provideTranslateLoader(
        () => new MultiTranslateHttpLoader(inject(HttpBackend), inject(TRANSLATE_LOADER_CONFIG).resources),
      ),
      compiler: provideTranslateCompiler(TranslateMessageFormatCompiler),
    }),
    { provide: LOCALE_ID, useFactory: () => localeIdFactory() },
  ];
}

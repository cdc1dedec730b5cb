import { provideHttpClient, withInterceptorsFromDi } from '@angular/common/http';
import {
  type ApplicationConfig,
  importProvidersFrom,
  inject,
  isDevMode,
  provideAppInitializer,
  provideZonelessChangeDetection,
} from '@angular/core';
import { provideNativeDateAdapter } from '@angular/material/core';
import { provideAnimations } from '@angular/platform-browser/animations';
import { provideRouter } from '@angular/router';
import { provideServiceWorker } from '@angular/service-worker';

import { routes } from './app.routes';
import { AppConfigModule } from './config/app-config.module';
import { isDesktop } from './desktop';
import { provideGlobalErrorHandler } from './errors';
import { provideTranslations } from './i18n';
import { provideSessionStandIns } from './routing';
import { DisplayConfigModule, type PreFlightResult } from './startup';
import { PwaService } from './updates';

/** The application-wide providers, made from what the start-up loaded before the framework. */
export function appConfig({ appConfig, displayConfig, buildInfo }: PreFlightResult): ApplicationConfig {
  return {
    providers: [
      provideZonelessChangeDetection(),
      importProvidersFrom(AppConfigModule.forRoot(appConfig, buildInfo), DisplayConfigModule.forRoot(displayConfig)),
      provideRouter(routes),
      // The session the guards read; sign-in replaces these stand-ins.
      provideSessionStandIns(),
      provideTranslations(),
      provideAnimations(),
      provideNativeDateAdapter(),
      provideHttpClient(withInterceptorsFromDi()),
      // Listens to the window's error and rejection events itself.
      provideGlobalErrorHandler(),
      // The desktop host updates the program itself; a development build must not cache.
      provideServiceWorker('ngsw-worker.js', {
        enabled: !isDevMode() && !isDesktop(),
        registrationStrategy: 'registerImmediately',
      }),
      provideAppInitializer(() => inject(PwaService).startUpCheckAndUpdate()),
    ],
  };
}

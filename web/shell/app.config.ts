import { provideHttpClient, withInterceptorsFromDi } from '@angular/common/http';
import {
  type ApplicationConfig,
  importProvidersFrom,
  inject,
  isDevMode,
  provideAppInitializer,
  provideZonelessChangeDetection,
} from '@angular/core';
import { provideAnimationsAsync } from '@angular/platform-browser/animations/async';
import { provideRouter } from '@angular/router';
import { provideServiceWorker } from '@angular/service-worker';

import { routes } from './app.routes';
import { AppConfigModule } from './config/app-config.module';
import { isDesktop } from './desktop';
import { provideTournamentEngine } from './engine/provide-tournament-engine';
import { provideGlobalErrorHandler } from './errors';
import type { EarlyTranslations } from './i18n/early-translations';
import { EARLY_TRANSLATIONS } from './i18n/early-translations-backend';
import { provideLocaleDateAdapter } from './i18n/locale-date-adapter';
import { provideTranslations } from './i18n/provide-translations';
import { EARLY_ELECTION, type EarlyElection } from './routing/early-election';
import { provideKitPorts } from './root/kit-ports';
import { DisplayConfigModule, type PreFlightResult } from './startup';
import { PwaService } from './updates';
import { provideSync } from '../sync';
import { provideSynchronisation } from '../sync/provide-synchronisation';
import { provideAccount } from '../sync/account/provide-account';
import { provideUserDocuments } from '../sync/user-documents/provide-user-documents';
import { providePlayerDatabase } from '../players/provide-player-database';
import { provideTournamentList } from '../list/provide-tournament-list';

export interface StartedBeforeFramework {
  election: EarlyElection | undefined;
  translations: EarlyTranslations;
}

/** The application-wide providers, made from what the start-up loaded and began before the framework. */
export function appConfig({ appConfig, displayConfig, buildInfo }: PreFlightResult, { election, translations }: StartedBeforeFramework): ApplicationConfig {
  return {
    providers: [
      provideZonelessChangeDetection(),
      { provide: EARLY_ELECTION, useValue: election },
      { provide: EARLY_TRANSLATIONS, useValue: translations },
      importProvidersFrom(AppConfigModule.forRoot(appConfig, buildInfo), DisplayConfigModule.forRoot(displayConfig)),
      provideRouter(routes),
      provideTranslations(),
      // The kit's ports: edition, dates, theme, error reports and loggers.
      provideKitPorts(),
      // The animation engine is loaded with the first component that declares animations.
      provideAnimationsAsync(),
      provideLocaleDateAdapter(),
      provideHttpClient(withInterceptorsFromDi()),
      // Sign-in behind the guards, and the access token on every request marked `auth`.
      provideSync(),
      provideTournamentEngine(),
      // Full and fast synchronisation of the event log with the backend, following sign-in.
      provideSynchronisation(),
      // The signed-in user's document store; the root component follows its settings.
      provideUserDocuments(),
      // Local and federation players, merged for search and check-in.
      providePlayerDatabase(),
      // The tournament list's ports and its meta processor.
      provideTournamentList(),
      // The signed-in user's result page, whose address the displays publish.
      provideAccount(),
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

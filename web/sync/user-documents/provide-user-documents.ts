import { InjectionToken, inject, type Provider, type Signal } from '@angular/core';
import type { Observable } from 'rxjs';

import { AppConfigService } from '../../shell/config';
import { USER_SETTINGS } from '../../shell/root';
import { DisplayConfigService } from '../../shell/startup';
import { UserDBService } from './user-db.service';
import { UserSettingsService, type SettingsUser } from './user-settings.service';

/** What the user store follows of sign-in. */
export interface UserDocumentsSession {
  readonly user$: Observable<SettingsUser | null | undefined>;
  readonly user: Signal<SettingsUser | null | undefined>;
  getAccessToken(): Promise<string>;
}

export const USER_DOCUMENTS_SESSION = new InjectionToken<UserDocumentsSession>('UserDocumentsSession');
export const USER_DB_SERVICE = new InjectionToken<UserDBService>('UserDBService');
export const USER_SETTINGS_SERVICE = new InjectionToken<UserSettingsService>('UserSettingsService');

/** The per-user document store and its settings facade; the shell's settings reaction follows them. */
export function provideUserDocuments(): Provider[] {
  return [
    {
      provide: USER_DB_SERVICE,
      useFactory: () => {
        const config = inject(AppConfigService);
        const displayConfig = inject(DisplayConfigService);
        const session = inject(USER_DOCUMENTS_SESSION);
        return new UserDBService({
          sport: config.getSport(),
          user$: session.user$,
          getAccessToken: () => session.getAccessToken(),
          couchDbUrl: () => config.getCouchDb(),
          defaultDisplayConfig: () => displayConfig.getDisplayConfig(),
        });
      },
    },
    {
      provide: USER_SETTINGS_SERVICE,
      useFactory: () => {
        const config = inject(AppConfigService);
        return new UserSettingsService({
          store: inject(USER_DB_SERVICE),
          user: inject(USER_DOCUMENTS_SESSION).user,
          organizations: config.getOrganizations(),
          supportedLanguages: config.getSupportedLanguages(),
          storage: globalThis.localStorage,
        });
      },
    },
    { provide: USER_SETTINGS, useExisting: USER_SETTINGS_SERVICE },
  ];
}

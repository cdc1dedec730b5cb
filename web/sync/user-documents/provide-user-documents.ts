import { InjectionToken, inject, type Provider } from '@angular/core';

import { AppConfigService } from '../../shell/config';
import { USER_SETTINGS } from '../../shell/root';
import { DisplayConfigService } from '../../shell/startup';
import { AuthenticationService } from '../identity/authentication.service';
import { CognitoService } from '../identity/cognito.service';
import { UserDBService } from './user-db.service';
import { UserSettingsService } from './user-settings.service';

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
        const cognito = inject(CognitoService);
        return new UserDBService({
          sport: config.getSport(),
          user$: inject(AuthenticationService).user$,
          getAccessToken: () => cognito.getAccessToken(),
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
          user: inject(AuthenticationService).user,
          user$: inject(AuthenticationService).user$,
          organizations: config.getOrganizations(),
          supportedLanguages: config.getSupportedLanguages(),
          storage: globalThis.localStorage,
        });
      },
    },
    { provide: USER_SETTINGS, useExisting: USER_SETTINGS_SERVICE },
  ];
}

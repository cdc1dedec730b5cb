import { HTTP_INTERCEPTORS } from '@angular/common/http';
import { type EnvironmentProviders, makeEnvironmentProviders } from '@angular/core';

import { APP_STATE, AUTHENTICATION, USER_GROUPS } from '../shell/routing/session-services';
import { AppStateService } from './clock/app-state.service';
import { AuthInterceptor } from './identity/auth.interceptor';
import { AuthenticationService } from './identity/authentication.service';
import { CognitoService } from './identity/cognito.service';

/** Sign-in and the application state behind the shell's guards, and the interceptor of marked requests. */
export function provideSync(): EnvironmentProviders {
  return makeEnvironmentProviders([
    { provide: APP_STATE, useExisting: AppStateService },
    { provide: AUTHENTICATION, useExisting: AuthenticationService },
    { provide: USER_GROUPS, useExisting: CognitoService },
    { provide: HTTP_INTERCEPTORS, useClass: AuthInterceptor, multi: true },
  ]);
}

import { HTTP_INTERCEPTORS } from '@angular/common/http';
import { type EnvironmentProviders, inject, makeEnvironmentProviders, provideEnvironmentInitializer } from '@angular/core';

import { LOGIN_DIALOG_COMPONENT, SIDEBAR_SESSION } from '../kit/widgets/sidebar-session';
import { SESSION_USER, SYNCHRONISED_CLOCK } from '../shell/engine/engine-session';
import { APP_STATE, AUTHENTICATION, USER_GROUPS } from '../shell/routing/session-services';
import { AppStateService } from './clock/app-state.service';
import { TimeSyncService } from './clock/time-sync.service';
import { AuthInterceptor } from './identity/auth.interceptor';
import { AuthenticationService } from './identity/authentication.service';
import { CognitoService } from './identity/cognito.service';
import { SignInAgainNotice } from './identity/sign-in-again-notice';

/**
 * Sign-in and the application state behind the shell's guards, the side bar's session and login dialog,
 * the interceptor of marked requests, and the request for a new sign-in once the session has ended.
 */
export function provideSync(): EnvironmentProviders {
  return makeEnvironmentProviders([
    { provide: APP_STATE, useExisting: AppStateService },
    { provide: AUTHENTICATION, useExisting: AuthenticationService },
    { provide: USER_GROUPS, useExisting: CognitoService },
    // The engine's user and clock: the event log follows the signed-in user, transactions carry the synchronised time.
    { provide: SESSION_USER, useFactory: () => ({ user$: inject(AuthenticationService).settledUser$ }) },
    { provide: SYNCHRONISED_CLOCK, useExisting: TimeSyncService },
    { provide: SIDEBAR_SESSION, useExisting: AuthenticationService },
    { provide: LOGIN_DIALOG_COMPONENT, useValue: () => import('./login/login-modal.component').then((login) => login.LoginModalComponent) },
    { provide: HTTP_INTERCEPTORS, useClass: AuthInterceptor, multi: true },
    provideEnvironmentInitializer(() => inject(SignInAgainNotice).start()),
  ]);
}

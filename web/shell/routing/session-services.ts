import { InjectionToken, type Signal } from '@angular/core';
import type { Observable } from 'rxjs';

/** The application state of sign-in and sync: marks the application ready and fixes the machine id. */
export interface AppState {
  readonly applicationReady: Signal<boolean>;
  readonly machineId: Signal<string | undefined>;
  markApplicationReady(): void;
}

/** Sign-in: restores the last user and asks the identity service for the current session. */
export interface Authentication {
  initialize(): Promise<void>;
  /** The signed-in user, current value first; none while signed out. */
  readonly user$?: Observable<{ _id: string } | null | undefined>;
}

/** The signed-in user's groups, from the claim of the identity token; rejects when nobody is signed in. */
export interface UserGroups {
  getUserGroups(): Promise<string[]>;
}

export const APP_STATE = new InjectionToken<AppState>('AppStateService');
export const AUTHENTICATION = new InjectionToken<Authentication>('AuthenticationService');
export const USER_GROUPS = new InjectionToken<UserGroups>('CognitoService');

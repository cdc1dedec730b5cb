import { InjectionToken, type Type } from '@angular/core';
import type { Observable } from 'rxjs';

/** What the side bar reads of the signed-in user. */
export interface SidebarUser {
  email?: string;
}

/** The sign-in service as the side bar and the avatar use it. */
export interface SidebarSession {
  /** The signed-in user, none while nobody is signed in; current value first. */
  readonly user$: Observable<SidebarUser | null | undefined>;
  logout(): Promise<void>;
}

export const SIDEBAR_SESSION = new InjectionToken<SidebarSession>('AuthenticationService');

/** Loads the sign-in dialog (`app-login-modal`), opened without data: its forms are not loaded with the application. */
export const LOGIN_DIALOG_COMPONENT = new InjectionToken<() => Promise<Type<unknown>>>('LoginModalComponent');

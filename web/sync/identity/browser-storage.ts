import { InjectionToken } from '@angular/core';

/** The window's local storage; a token so that tests and the identity client share one store. */
export const LOCAL_STORAGE = new InjectionToken<Storage>('LOCAL_STORAGE', { providedIn: 'root', factory: () => globalThis.localStorage });

/** The window's session storage (kept for the browser session only). */
export const SESSION_STORAGE = new InjectionToken<Storage>('SESSION_STORAGE', { providedIn: 'root', factory: () => globalThis.sessionStorage });

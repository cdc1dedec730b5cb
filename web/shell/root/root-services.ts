import { InjectionToken, signal, type Signal } from '@angular/core';
import { of, type Observable } from 'rxjs';

import { LogStorage } from '../logging';

/** The members of the per-user settings the shell follows. */
export interface ShellUserSettings {
  /** "system", "light" or "dark". */
  theme?: string;
  language?: string | null;
}

/** The per-user settings document: current value first, then every change. */
export interface UserSettingsSource {
  readonly userSettings$: Observable<ShellUserSettings>;
  readonly userSettings: Signal<ShellUserSettings>;
}

const ANONYMOUS_SETTINGS: ShellUserSettings = { theme: 'system' };

/** Bound to the user settings service where sign-in is provided; until then the anonymous defaults. */
export const USER_SETTINGS = new InjectionToken<UserSettingsSource>('UserSettingsService', {
  providedIn: 'root',
  factory: () => ({ userSettings$: of(ANONYMOUS_SETTINGS), userSettings: signal(ANONYMOUS_SETTINGS).asReadonly() }),
});

/**
 * Long-lived services that start their work when created (the player-database loader, the
 * tournament processor); the root component creates every one bound here with `multi: true`.
 */
export const BACKGROUND_SERVICES = new InjectionToken<readonly unknown[]>('BACKGROUND_SERVICES');

export const LOG_STORAGE = new InjectionToken<LogStorage>('LogStorage', {
  providedIn: 'root',
  factory: () => LogStorage.instance(),
});

import { InjectionToken } from '@angular/core';
import type { Observable } from 'rxjs';

// What the kit needs from the application around it. The kit declares these small ports and the
// shell binds them to its services (`provideKitPorts`), so that the kit never depends on the shell.

/** An edition image in its two variants. */
export interface KitImage {
  darkMode: string;
  lightMode: string;
  alt?: string;
  link?: string;
}

/** The edition: its sport, name, the look of its modes and its images. */
export interface KitEdition {
  getSport(): string;
  getAppName(): string;
  getModeConfig(mode: string): { icon: string; color: string } | undefined;
  getImage(id: string): KitImage | undefined;
  /** Throws for an unknown image id. */
  getImageUrl(id: string, dark: boolean): string;
}
export const KIT_EDITION = new InjectionToken<KitEdition>('KitEdition');

export type KitDatePreset = 'date' | 'dateTime' | 'dateTimeSeconds' | 'time';
export type KitDateInput = Date | number | string | null | undefined;

/** Dates as text in the interface language; an empty or invalid value gives "". */
export interface KitDates {
  format(value: KitDateInput, preset?: KitDatePreset): string;
}
export const KIT_DATES = new InjectionToken<KitDates>('KitDates');

/** Whether the dark theme is on, now and after every switch. */
export interface KitTheme {
  readonly darkMode$: Observable<boolean>;
}
export const KIT_THEME = new InjectionToken<KitTheme>('KitTheme');

/** Opens the error report of the application. */
export interface KitErrorReports {
  openReport(): Promise<void>;
}
export const KIT_ERROR_REPORTS = new InjectionToken<KitErrorReports>('KitErrorReports');

/** A named logger as the kit writes to it. */
export interface KitLog {
  debug(...args: unknown[]): void;
  warn(...args: unknown[]): void;
}
export const KIT_LOGGER = new InjectionToken<(name: string) => KitLog>('KitLogger');

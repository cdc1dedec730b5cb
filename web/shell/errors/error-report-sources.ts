import { InjectionToken } from '@angular/core';

/** The signed-in user as far as the report needs it. */
export interface ReportUser {
  readonly email?: string;
}

/** The open tournament's event log: its name, its stored summary and its stored transactions. */
export interface DatabaseDump {
  name: string;
  meta?: unknown;
  transactions: unknown[];
}

/**
 * What the problem report reads of sign-in, sync, the user settings and the open tournament.
 * Bound at start to those services; without a binding nobody is signed in and no tournament is open.
 */
export interface ErrorReportSources {
  user(): ReportUser | undefined;
  /** The user's serialised form; it never holds the password. */
  serializeUser(user: ReportUser): string;
  machineId(): string | undefined;
  isSyncing(): boolean;
  lastFullSync(): Date | null;
  userSettings(): { loaded: boolean; settings: unknown };
  currentTournamentId(): string | undefined;
  exportDatabaseDump(tournamentId: string): Promise<DatabaseDump>;
}

const NOTHING_AVAILABLE: ErrorReportSources = {
  user: () => undefined,
  serializeUser: () => '{}',
  machineId: () => undefined,
  isSyncing: () => false,
  lastFullSync: () => null,
  userSettings: () => ({ loaded: false, settings: {} }),
  currentTournamentId: () => undefined,
  exportDatabaseDump: (id) => Promise.reject(new Error(`No tournament ${id} is open`)),
};

export const ERROR_REPORT_SOURCES = new InjectionToken<ErrorReportSources>('ERROR_REPORT_SOURCES', {
  providedIn: 'root',
  factory: () => NOTHING_AVAILABLE,
});

import { inject, type Provider } from '@angular/core';

import { TOURNAMENT_ENGINE } from '../shell/engine';
import { ERROR_REPORT_SOURCES, type ErrorReportSources } from '../shell/errors';
import { databaseDumpOf } from '../store/navigator';
import { AppStateService } from './clock/app-state.service';
import { SyncState } from './full-sync/sync-state';
import { AuthenticationService } from './identity/authentication.service';
import { USER_SETTINGS_SERVICE } from './user-documents/provide-user-documents';

/** The problem report reads sign-in, sync, the user settings and the open tournament from here. */
export function provideErrorReportSources(): Provider {
  return { provide: ERROR_REPORT_SOURCES, useFactory: errorReportSources };
}

function errorReportSources(): ErrorReportSources {
  const authentication = inject(AuthenticationService);
  const appState = inject(AppStateService);
  const sync = inject(SyncState);
  const settings = inject(USER_SETTINGS_SERVICE);
  const { db, tournaments } = inject(TOURNAMENT_ENGINE);
  return {
    user: () => authentication.user(),
    // The user record holds no password; its tokens live elsewhere.
    serializeUser: (user) => JSON.stringify(user),
    machineId: () => appState.machineId(),
    isSyncing: () => sync.isSyncing(),
    lastFullSync: () => {
      const at = sync.lastFullSync();
      return at === null ? null : new Date(at);
    },
    userSettings: () => ({ loaded: settings.userSettingsLoaded(), settings: settings.userSettings() }),
    currentTournamentId: () => tournaments.currentTournamentId$.value || undefined,
    exportDatabaseDump: (tournamentId) => databaseDumpOf(db, tournamentId),
  };
}

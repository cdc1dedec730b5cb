import { inject, Injector, type Provider } from '@angular/core';

import { AppConfigService } from '../shell/config';
import { TOURNAMENT_ENGINE } from '../shell/engine';
import { BACKGROUND_SERVICES } from '../shell/root';
import { AuthenticationService } from '../sync';
import { SyncState } from '../sync/full-sync/sync-state';
import { LIST_SESSION, LIST_SYNC_STATE, LIST_TOOLS, LIST_TOURNAMENT_DB, LIST_TOURNAMENT_SERVICE, type ListTools } from './list-ports';
import { TournamentProcessorService } from './tournament-processor/tournament-processor.service';

/**
 * The row exports and import, and the developer tools. Their code, with its dialogs, is loaded with
 * the first call: the start page does not need it to open.
 */
function listTools(injector: Injector): ListTools {
  const exports = () => import('./export/list-export-tools').then(({ ListExportTools }) => injector.get(ListExportTools));
  const debug = () => import('./debug/list-debug-tools').then(({ ListDebugTools }) => injector.get(ListDebugTools));
  return {
    exportTournament: async (meta) => (await exports()).exportTournament(meta),
    exportTournamentToSportXml: async (meta) => (await exports()).exportTournamentToSportXml(meta),
    exportTournamentDump: async (meta) => (await exports()).exportTournamentDump(meta),
    openImportTournamentDialog: async () => (await exports()).openImportTournamentDialog(),
    exportLogs: async () => (await debug()).exportLogs(),
    exportDatabaseDump: async () => (await debug()).exportDatabaseDump(),
    debugTransactions: async () => (await debug()).debugTransactions(),
  };
}

/** The list's ports, and the meta processor that keeps its rows current from the first moment. */
export function provideTournamentList(): Provider[] {
  return [
    { provide: LIST_TOURNAMENT_DB, useFactory: () => inject(TOURNAMENT_ENGINE).db },
    { provide: LIST_TOURNAMENT_SERVICE, useFactory: () => inject(TOURNAMENT_ENGINE).tournaments },
    { provide: LIST_SESSION, useExisting: AuthenticationService },
    { provide: LIST_SYNC_STATE, useExisting: SyncState },
    { provide: LIST_TOOLS, useFactory: () => listTools(inject(Injector)) },
    {
      provide: TournamentProcessorService,
      useFactory: () => {
        const config = inject(AppConfigService);
        const { db, loader, tournaments } = inject(TOURNAMENT_ENGINE);
        return new TournamentProcessorService({
          db,
          loader,
          openTournament: {
            currentTournamentId: () => tournaments.currentTournamentId$.value,
            manager: () => tournaments.manager,
          },
          sport: config.getSport(),
          appVersion: config.getAppVersion(),
        });
      },
    },
    { provide: BACKGROUND_SERVICES, useExisting: TournamentProcessorService, multi: true },
  ];
}

import { inject, type Provider } from '@angular/core';

import { AppConfigService } from '../shell/config';
import { TOURNAMENT_ENGINE } from '../shell/engine';
import { BACKGROUND_SERVICES } from '../shell/root';
import { AuthenticationService } from '../sync';
import { SyncState } from '../sync/full-sync/sync-state';
import { ListDebugTools } from './debug/list-debug-tools';
import { ListExportTools } from './export/list-export-tools';
import { LIST_SESSION, LIST_SYNC_STATE, LIST_TOOLS, LIST_TOURNAMENT_DB, LIST_TOURNAMENT_SERVICE, type ListTools } from './list-ports';
import { TournamentProcessorService } from './tournament-processor/tournament-processor.service';

/** The row exports and import, and the developer tools. */
function listTools(exports: ListExportTools, debug: ListDebugTools): ListTools {
  return {
    exportTournament: (meta) => exports.exportTournament(meta),
    exportTournamentToSportXml: (meta) => exports.exportTournamentToSportXml(meta),
    exportTournamentDump: (meta) => exports.exportTournamentDump(meta),
    openImportTournamentDialog: () => exports.openImportTournamentDialog(),
    exportLogs: () => debug.exportLogs(),
    exportDatabaseDump: () => debug.exportDatabaseDump(),
    debugTransactions: () => debug.debugTransactions(),
  };
}

/** The list's ports, and the meta processor that keeps its rows current from the first moment. */
export function provideTournamentList(): Provider[] {
  return [
    { provide: LIST_TOURNAMENT_DB, useFactory: () => inject(TOURNAMENT_ENGINE).db },
    { provide: LIST_TOURNAMENT_SERVICE, useFactory: () => inject(TOURNAMENT_ENGINE).tournaments },
    { provide: LIST_SESSION, useExisting: AuthenticationService },
    { provide: LIST_SYNC_STATE, useExisting: SyncState },
    { provide: LIST_TOOLS, useFactory: () => listTools(inject(ListExportTools), inject(ListDebugTools)) },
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

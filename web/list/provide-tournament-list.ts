import { inject, Injector, type Provider } from '@angular/core';
import { Router } from '@angular/router';

import { AppConfigService } from '../shell/config';
import { TOURNAMENT_ENGINE } from '../shell/engine';
import { BACKGROUND_SERVICES } from '../shell/root';
import { TabMasterElectionService } from '../shell/routing';
import { SnackbarService } from '../shell/toasts';
import { AuthenticationService } from '../sync';
import { SyncState } from '../sync/full-sync/sync-state';
import { LIST_SESSION, LIST_SYNC_STATE, LIST_TOOLS, LIST_TOURNAMENT_DB, LIST_TOURNAMENT_SERVICE, type ListTools } from './list-ports';
import { TournamentDecisions, type TournamentDecision } from './tournament-decisions/tournament-decisions';
import { TournamentProcessorService } from './tournament-processor/tournament-processor.service';

/** Long enough to be read on a busy day; the list keeps showing what needs a decision. */
const DECISION_TOAST_MS = 60_000;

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

/**
 * Tells of each tournament that newly needs a decision with a toast whose button opens it, or the
 * list for several; only in the main tab, where tournaments open (never in a display window).
 */
function tournamentDecisions(): TournamentDecisions {
  const { db, tournaments } = inject(TOURNAMENT_ENGINE);
  const snackbar = inject(SnackbarService);
  const router = inject(Router);
  const tabs = inject(TabMasterElectionService);
  const show = (decisions: readonly TournamentDecision[]) => {
    const [only] = decisions;
    const action = { label: 'TOURNAMENT_LIST-BTN-DECIDE', onAction: () => void router.navigate(decisions.length === 1 ? ['/', only!._id] : ['/list']) };
    if (decisions.length === 1) snackbar.errToast('TOURNAMENT_LIST-TOAST-NEEDS_DECISION', undefined, { action, duration: DECISION_TOAST_MS, params: { name: only!.name } });
    else snackbar.errToast('TOURNAMENT_LIST-TOAST-NEEDS_DECISIONS', undefined, { action, duration: DECISION_TOAST_MS, params: { count: decisions.length } });
  };
  return new TournamentDecisions({
    db,
    database$: db.databaseSwitched$,
    // While a tournament opens its address names it already; its opening offers the choice.
    openTournamentId: () => tournaments.tournamentId() || decodeURIComponent(router.url.split(/[/?#]/)[1] ?? ''),
    notify: (decisions) => {
      tabs
        .isMainTab()
        .then((main) => main && show(decisions))
        .catch(() => undefined);
    },
  });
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
    { provide: TournamentDecisions, useFactory: tournamentDecisions },
    { provide: BACKGROUND_SERVICES, useExisting: TournamentDecisions, multi: true },
  ];
}

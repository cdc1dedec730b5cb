import {
  inject,
  Injector,
  makeEnvironmentProviders,
  provideEnvironmentInitializer,
  type EnvironmentProviders,
} from '@angular/core';
import { Router } from '@angular/router';
import { TranslateService } from '@ngx-translate/core';
import { of } from 'rxjs';

import { ATOM_ENTRY_NAMES, ATOM_STREAMS, ENTRY_NAME_COMPONENT as ATOM_ENTRY_NAME_COMPONENT } from '../../kit/atoms/atom-sources';
import { createTournamentEngine, type TournamentEngine } from '../../management/engine';
import { systemClock } from '../../store/transactions/change-handler';
import { EntryNameService } from '../../store/entry-names/entry-name-service';
import { TournamentService } from '../../store/tournament-service/tournament-service';
import { BUILD_INFO } from '../config/build-info';
import { SnackbarService } from '../toasts';
import { SportService } from '../config/sport.service';
import { routeEngineLogs } from '../logging';
import { APP_STATE } from '../routing/session-services';
import { conflictDialogPort, tournamentSyncPort } from '../../sync/provide-synchronisation';
import { SESSION_USER, SYNCHRONISED_CLOCK } from './engine-session';
import { saveBeforeLeaving } from './save-before-leaving';
import { confirmationPort } from './engine-confirmation';
import { UNKNOWN_PLAYERS_STAND_IN } from './engine-stand-ins';
import { AbstractTournamentService, ENTRY_NAME_COMPONENT, TOURNAMENT_ENGINE } from './tokens';
import { WIZZARDS } from '../../setup/wizard/wizzard-registry';
import { EntryNameComponent } from '../../workspace/entry-name/entry-name.component';
import { UNKNOWN_PLAYER_SERVICE } from '../../players/player-db-tokens';
import type { UnknownPlayerApi } from '../../store/tournament-service/tournament-service-ports';

/** The player database keeps the unknown players of an ended tournament; a window without it keeps none. */
function unknownPlayersPort(injector: Injector): UnknownPlayerApi {
  return {
    saveUnknownPlayersFromTournament: (reader) =>
      (injector.get(UNKNOWN_PLAYER_SERVICE, null) ?? UNKNOWN_PLAYERS_STAND_IN).saveUnknownPlayersFromTournament(reader),
  };
}

/** A notice of a change the organiser did not ask for stays long enough to be read in full. */
const NOTICE_MS = 10_000;

function engineOfThisWindow(): TournamentEngine {
  const router = inject(Router);
  const translate = inject(TranslateService);
  const appState = inject(APP_STATE, { optional: true });
  const injector = inject(Injector);
  // Without the sync layer (a display window, a component test) the engine works anonymously on the local clock.
  const session = inject(SESSION_USER, { optional: true });
  const clock = inject(SYNCHRONISED_CLOCK, { optional: true });
  const engine = createTournamentEngine({
    sport: SportService.value(),
    appVersion: BUILD_INFO.version,
    clock: clock ?? systemClock,
    user$: session?.user$ ?? of(null),
    machineId: () => appState?.machineId(),
    router: {
      navigate: (path) => router.navigateByUrl(path),
      navigateByUrl: (url, extras) => router.navigateByUrl(url, extras),
    },
    sync: tournamentSyncPort(injector),
    dialogs: {
      confirm: confirmationPort(injector),
      resolveConflict: conflictDialogPort(injector),
      inform: (key) => injector.get(SnackbarService).toast(key, {}, NOTICE_MS),
    },
    wizzards: WIZZARDS,
    unknownPlayers: unknownPlayersPort(injector),
    translate: (key) => translate.instant(key) as string,
    reloadApplication: () => location.reload(),
  });
  saveBeforeLeaving(engine.tournaments);
  return engine;
}

/** The engine for the application: the tournament service and its contract, the entry names, and the engine's logging. */
export function provideTournamentEngine(): EnvironmentProviders {
  return makeEnvironmentProviders([
    { provide: TOURNAMENT_ENGINE, useFactory: engineOfThisWindow },
    { provide: TournamentService, useFactory: () => inject(TOURNAMENT_ENGINE).tournaments },
    { provide: AbstractTournamentService, useExisting: TournamentService },
    { provide: EntryNameService, useFactory: () => inject(TOURNAMENT_ENGINE).entryNames },
    { provide: ENTRY_NAME_COMPONENT, useFactory: () => EntryNameComponent },
    // The kit's atoms read the same: the open tournament's streams, whichever tournament is open.
    { provide: ATOM_ENTRY_NAME_COMPONENT, useExisting: ENTRY_NAME_COMPONENT },
    { provide: ATOM_ENTRY_NAMES, useExisting: EntryNameService },
    {
      provide: ATOM_STREAMS,
      useFactory: () => {
        const tournaments = inject(AbstractTournamentService);
        return { disciplineById: (id: string) => tournaments.streams.disciplineById(id) };
      },
    },
    provideEnvironmentInitializer(() => routeEngineLogs()),
  ]);
}

import { inject, InjectionToken } from '@angular/core';

import { TOURNAMENT_ENGINE } from '../../shell/engine';
import { USER_DB_SERVICE } from '../../sync/user-documents/provide-user-documents';
import { TournamentProcessorService } from '../tournament-processor/tournament-processor.service';
import { AppDebugService } from './app-debug.service';

/** The application's one `AppDebugService`, over the event log, the meta processor and the user store. */
export const APP_DEBUG_SERVICE = new InjectionToken<AppDebugService>('AppDebugService', {
  providedIn: 'root',
  factory: () =>
    new AppDebugService({ db: inject(TOURNAMENT_ENGINE).db, processor: inject(TournamentProcessorService), players: inject(USER_DB_SERVICE) }),
});

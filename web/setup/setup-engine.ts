import { inject } from '@angular/core';

import type { EngineTournamentService } from '../management/engine';
import { TournamentService } from '../store/tournament-service/tournament-service';

/** The open tournament as the shell provides it: reader and streams to read, the manager to change it. */
export function injectTournaments(): EngineTournamentService {
  return inject(TournamentService) as EngineTournamentService;
}

import { inject } from '@angular/core';

import type { EngineTournamentService } from '../management/engine';
import { TournamentService } from '../store/tournament-service/tournament-service';

/**
 * The open tournament as the shell provides it: reader and streams for reading, the manager for
 * every change, the navigator for every address.
 */
export function injectTournaments(): EngineTournamentService {
  return inject(TournamentService) as EngineTournamentService;
}

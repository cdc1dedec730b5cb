import { inject } from '@angular/core';
import { of, switchMap, type Observable } from 'rxjs';

import { AbstractTournamentService } from '../../shell/engine';
import type { TournamentStreams } from '../../store/reader/tournament-streams';

/**
 * A stream of the display's tournament: `read` while a tournament is loaded, `none` while there is
 * none. Call in an injection context.
 */
export function whileLoaded<T>(read: (streams: TournamentStreams, tournamentId: string) => Observable<T>, none: T): Observable<T> {
  const tournaments = inject(AbstractTournamentService);
  return tournaments.currentTournamentId$.pipe(switchMap((id) => (id ? read(tournaments.streams, id) : of(none))));
}

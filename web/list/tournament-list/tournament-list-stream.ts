import { combineLatest, debounceTime, startWith, switchMap, type Observable } from 'rxjs';

import type { TournamentMeta } from '../../store/event-log';

/** Bursts of row changes (a synchronisation, an import) fold into one read of the table. */
export const LIST_DEBOUNCE_MS = 100;

export interface TournamentListSource {
  readonly metaUpdated$: Observable<unknown>;
  listTournamentMeta(): Promise<TournamentMeta[]>;
}

/**
 * Every row of the event-log database: read at once, again after each burst of row changes and
 * after each change of the signed-in user (whose own database the store switches to); a newer read
 * supersedes one in flight.
 */
export function tournamentList$(db: TournamentListSource, user$: Observable<unknown>): Observable<TournamentMeta[]> {
  return combineLatest([db.metaUpdated$.pipe(debounceTime(LIST_DEBOUNCE_MS), startWith(undefined)), user$]).pipe(
    switchMap(() => db.listTournamentMeta()),
  );
}

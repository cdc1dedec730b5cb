import { combineLatest, debounceTime, startWith, switchMap, type Observable } from 'rxjs';

import type { TournamentMeta } from '../../store/event-log';

/** Bursts of row changes (a synchronisation, an import) fold into one read of the table. */
export const LIST_DEBOUNCE_MS = 100;

export interface TournamentListSource {
  readonly metaUpdated$: Observable<unknown>;
  listTournamentMeta(): Promise<TournamentMeta[]>;
}

/**
 * Every row of the event-log database: read once the store tells its database, again after each
 * burst of row changes and after each switch to another user's database; a newer read supersedes
 * one in flight.
 */
export function tournamentList$(db: TournamentListSource, database$: Observable<unknown>): Observable<TournamentMeta[]> {
  return combineLatest([db.metaUpdated$.pipe(debounceTime(LIST_DEBOUNCE_MS), startWith(undefined)), database$]).pipe(
    switchMap(() => db.listTournamentMeta()),
  );
}

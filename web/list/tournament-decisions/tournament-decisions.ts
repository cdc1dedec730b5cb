import { computed, signal } from '@angular/core';
import { catchError, defer, EMPTY, mergeMap, switchMap, type Observable, type Subscription } from 'rxjs';

import { Logger } from '../../shell/logging';
import type { TournamentMeta } from '../../store/event-log';

/** A tournament whose stored chain branched: two machines continued it apart. */
export interface TournamentDecision {
  _id: string;
  name: string;
}

export interface TournamentDecisionsDeps {
  db: {
    readonly metaUpdated$: Observable<string>;
    listTournamentMeta(): Promise<TournamentMeta[]>;
    getTournamentMeta(tournamentId: string): Promise<TournamentMeta | undefined>;
  };
  /** Told of each switch to the signed-in user's database: its rows are read anew. */
  database$: Observable<unknown>;
  /** The tournament open or opening in this window, the empty text when none: its opening offers the choice already. */
  openTournamentId: () => string;
  /** Tells the organiser of tournaments that newly need a decision. */
  notify: (decisions: readonly TournamentDecision[]) => void;
}

/**
 * The tournaments that wait for the organiser's choice between two branches, from the list rows'
 * chain errors. Until the choice, synchronisation skips such a tournament and its changes reach no
 * other machine: each one that newly needs a decision is told at once, wherever the organiser is.
 */
export class TournamentDecisions {
  private readonly log = Logger.get('TournamentDecisions');
  private readonly pending = signal<ReadonlyMap<string, TournamentDecision>>(new Map());
  private readonly subscriptions: Subscription[];
  readonly needsDecision = computed(() => [...this.pending().values()].sort((a, b) => a.name.localeCompare(b.name)));

  constructor(private readonly deps: TournamentDecisionsDeps) {
    const read = <T>(what: string, load: () => Promise<T>) =>
      defer(load).pipe(
        catchError((error: unknown) => {
          this.log.error(`Reading ${what} failed`, error);
          return EMPTY;
        }),
      );
    this.subscriptions = [
      deps.database$.pipe(switchMap(() => read('the tournament rows', () => deps.db.listTournamentMeta()))).subscribe((rows) => {
        this.take(new Map(rows.filter(branched).map((row) => [row._id, decisionOf(row)])));
      }),
      deps.db.metaUpdated$
        .pipe(mergeMap((tournamentId) => read(`the row of ${tournamentId}`, async () => ({ tournamentId, row: await deps.db.getTournamentMeta(tournamentId) }))))
        .subscribe(({ tournamentId, row }) => {
          const next = new Map(this.pending());
          if (row && branched(row)) next.set(tournamentId, decisionOf(row));
          else next.delete(tournamentId);
          this.take(next);
        }),
    ];
  }

  private take(next: ReadonlyMap<string, TournamentDecision>): void {
    const before = this.pending();
    const open = this.deps.openTournamentId();
    const added = [...next.values()].filter((decision) => !before.has(decision._id) && decision._id !== open);
    this.pending.set(next);
    if (added.length === 0) return;
    this.log.warn(`Tournaments needing a decision: ${added.map((decision) => decision._id).join(', ')}`);
    this.deps.notify(added);
  }

  destroy(): void {
    for (const subscription of this.subscriptions) subscription.unsubscribe();
  }
}

const branched = (row: TournamentMeta) => !!row.syncError;
const decisionOf = (row: TournamentMeta): TournamentDecision => ({ _id: row._id, name: row.name });

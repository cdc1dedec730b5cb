import { Injectable, signal } from '@angular/core';
import { filter, Subject, tap, type Observable } from 'rxjs';

import { Logger } from '../../shell/logging';

/** The status of the synchronisation and the streams that ask for one. */
@Injectable({ providedIn: 'root' })
export class SyncState {
  private readonly log = Logger.get('SyncState');
  readonly isSyncing = signal(false);
  readonly lastFullSync = signal<number | null>(null);
  readonly lastFastSync = signal<number | null>(null);
  readonly initialSyncRunning = signal(false);
  readonly fullSyncProgress = signal(0);
  readonly fullSyncProgressMax = signal(0);
  readonly triggerFullSync$ = new Subject<void>();
  readonly triggerFullTournamentSync$ = new Subject<string>();
  readonly tournamentReload$ = new Subject<string>();
  private readonly failures = signal<ReadonlyMap<string, string>>(new Map());
  /** The tournaments whose last synchronisation failed, with the reason; a later success removes one. */
  readonly notSynchronised = this.failures.asReadonly();

  private running = 0;

  constructor() {
    this.triggerFullSync$.subscribe(() => this.log.debug('triggerFullSync'));
    this.triggerFullTournamentSync$.subscribe((id) => this.log.debug(`triggerFullTournamentSync(${id})`));
  }

  /** Runs one synchronisation with `isSyncing` on; it goes off when the last running one ends. */
  async track<T>(run: () => Promise<T>): Promise<T> {
    this.running++;
    this.isSyncing.set(true);
    try {
      return await run();
    } finally {
      this.running--;
      this.isSyncing.set(this.running > 0);
    }
  }

  markNotSynchronised(tournamentId: string, reason: string): void {
    this.failures.update((failures) => new Map(failures).set(tournamentId, reason));
  }

  markSynchronised(tournamentId: string): void {
    if (!this.failures().has(tournamentId)) return;
    this.failures.update((failures) => {
      const rest = new Map(failures);
      rest.delete(tournamentId);
      return rest;
    });
  }

  /** The reload requests for one tournament: the open tournament follows them. */
  tournamentReloadFeed(tournamentId: string): Observable<string> {
    return this.tournamentReload$.pipe(
      filter((id) => id === tournamentId),
      tap(() => this.log.debug(`tournamentReload(${tournamentId})`)),
    );
  }
}

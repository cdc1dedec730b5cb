import { InjectionToken, type Signal } from '@angular/core';
import type { Observable, Subject } from 'rxjs';

import type { TournamentMeta } from '../store/event-log';

/** What the list reads and changes of the event-log database. */
export interface ListTournamentDb {
  readonly metaUpdated$: Observable<unknown>;
  /** The signed-in user's database, once known and at each switch. */
  readonly databaseSwitched$: Observable<unknown>;
  listTournamentMeta(): Promise<TournamentMeta[]>;
  deleteAllTransactions(tournamentId: string): Promise<void>;
}

/** Creating a tournament opens it; the page then moves to its settings. */
export interface ListTournamentService {
  newTournament(options?: { id?: string; wizzard?: string }): Promise<unknown>;
  readonly navigate: { toSettings(): unknown };
}

/** The progress of the full synchronisation and its triggers. */
export interface ListSyncState {
  readonly initialSyncRunning: Signal<boolean>;
  readonly fullSyncProgress: Signal<number>;
  readonly fullSyncProgressMax: Signal<number>;
  readonly triggerFullSync$: Subject<void>;
  readonly triggerFullTournamentSync$: Subject<string>;
  /** The tournaments whose last synchronisation failed, with the reason. */
  readonly notSynchronised: Signal<ReadonlyMap<string, string>>;
}

/** The signed-in user as the list follows it. */
export interface ListUser {
  _id: string;
  gnvb?: boolean;
}

export interface ListSession {
  readonly user$: Observable<ListUser | null | undefined>;
  readonly user: Signal<ListUser | null | undefined>;
}

/** The row exports and the developer tools; each is built with its own feature. */
export interface ListTools {
  exportTournament?(meta: TournamentMeta): Promise<unknown>;
  exportTournamentToSportXml?(meta: TournamentMeta): Promise<unknown>;
  exportTournamentDump?(meta: TournamentMeta): Promise<unknown>;
  openImportTournamentDialog?(): unknown;
  exportLogs?(): unknown;
  exportDatabaseDump?(): unknown;
  debugTransactions?(): unknown;
}

export const LIST_TOURNAMENT_DB = new InjectionToken<ListTournamentDb>('TournamentDbService');
export const LIST_TOURNAMENT_SERVICE = new InjectionToken<ListTournamentService>('TournamentService');
export const LIST_SYNC_STATE = new InjectionToken<ListSyncState>('SyncState');
export const LIST_SESSION = new InjectionToken<ListSession>('AuthenticationService');
export const LIST_TOOLS = new InjectionToken<ListTools>('ListTools');

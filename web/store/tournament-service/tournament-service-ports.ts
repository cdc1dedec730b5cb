import type { Observable } from 'rxjs';

import type { DisciplineId, StageId, Tournament, TournamentId, TournamentOptions } from '../records/entities';
import type { PersistenceService } from '../persistence/persistence-service';
import type { TournamentReader } from '../reader/tournament-reader';
import type { ChainError } from '../transactions/transaction-chain';
import type { StoredTransaction } from '../transactions/transaction';

/** What the tournament service calls of the tournament manager. */
export interface TournamentManagerApi {
  readonly tournamentId: TournamentId;
  createTournament(sport: string, info?: Partial<Tournament>): Promise<unknown>;
  updateTournamentSettings(options: Partial<TournamentOptions>): Promise<unknown>;
  updateStageAndGroups(
    stageId: StageId,
    tournamentMode: string,
    standingsConfig: Record<string, unknown>,
    options: Record<string, unknown>,
    alsoGroups: boolean,
    disciplineIds?: DisciplineId[],
  ): Promise<unknown>;
  checkPrerequisitesForNextStage(stageId: StageId): unknown;
  startStages(stageIds: StageId[], settings?: { skipGroupCreation?: boolean }): Promise<unknown>;
  endTournament(): Promise<unknown>;
  finishDiscipline(disciplineId: DisciplineId): Promise<unknown>;
  resumeDiscipline(disciplineId: DisciplineId): Promise<unknown>;
}

export type ManagerFactory<M extends TournamentManagerApi> = (persistence: PersistenceService, tournamentId: TournamentId) => M;

/** The part of the tournament navigator the service moves with. */
export interface TournamentNavigatorApi {
  toDisciplineMain(disciplineId: DisciplineId, stageId: StageId): unknown;
  destroy(): void;
}

/** The tournament statistics live as long as the open tournament. */
export interface TournamentStatisticsApi {
  destroy(): void;
}

/** What opening and saving need of the synchronisation. */
export interface TournamentSyncApi {
  emitNewTransactions(tournamentId: TournamentId, transactions: StoredTransaction[]): Promise<unknown>;
  tournamentReloadFeed(tournamentId: TournamentId): Observable<unknown>;
}

export interface ConflictResolution {
  action: string;
  transactions?: StoredTransaction[];
}

/** The kit's confirmation dialog, given translation keys. */
export interface ConfirmationRequest {
  headline: string;
  message: string;
  messageParams: Record<string, string>;
  mainButton: string;
  cancelButton: string;
}

export interface TournamentDialogs {
  /** The sync's conflict dialog; settles when it closes. */
  resolveConflict(error: ChainError): Promise<ConflictResolution>;
  /** Settles with true when the main button was chosen. */
  confirm(request: ConfirmationRequest): Promise<boolean>;
  /** A passing notice (a translation key) of something the engine changed by itself; nothing waits for it. */
  inform?(key: string): void;
}

export interface TournamentRouter {
  navigate(path: string): Promise<unknown>;
}

export interface PreliminaryStageSetup {
  mode?: string;
  options?: Record<string, unknown>;
  skipGroupCreation?: boolean;
}

export type BeforePreliminaryHook = (reader: TournamentReader, stageId: StageId) => PreliminaryStageSetup;

export interface WizzardApi {
  getBeforePreliminaryHook(name: string | undefined): BeforePreliminaryHook | undefined;
}

export interface UnknownPlayerApi {
  saveUnknownPlayersFromTournament(reader: TournamentReader): Promise<unknown>;
}

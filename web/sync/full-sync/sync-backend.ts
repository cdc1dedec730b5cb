import type { StoredTransaction } from '../../store/transactions/transaction';

/** A transaction as the tournament call lists it: `number` is its position in the list sent. */
export interface SyncTransactionRef {
  id: string;
  rev: string;
  basedOn: string | null;
  deleted: 0 | 1;
  number: number;
}

export interface SyncTournamentResponse {
  newTransactions: StoredTransaction[];
  missingTransactions: string[];
}

export interface MissingTransactionsRequest {
  machineId: string;
  transactions: StoredTransaction[];
}

/** A refused request; `status` is the HTTP status (0 when the server could not be reached). */
export interface SyncHttpError extends Error {
  status: number;
}

/** How long one sync call may take, its token and the whole answer included. */
export const SYNC_REQUEST_LIMIT_MS = 30_000;

/** A call cut off after the time limit: as one that never reached the server (status 0). */
export const noAnswerError = (path: string): SyncHttpError =>
  Object.assign(new Error(`No answer to ${path} within ${SYNC_REQUEST_LIMIT_MS / 1000} s`), { status: 0 });

export const isHttpStatus = (error: unknown, status: number): boolean =>
  typeof error === 'object' && error !== null && (error as Partial<SyncHttpError>).status === status;

/** The three calls of the full synchronisation; paths are relative to `<backend>/<sport>/tournaments/sync`. */
export interface SyncBackend {
  tournamentList(states: string[]): Promise<string[]>;
  tournament(tournamentId: string, refs: SyncTransactionRef[]): Promise<SyncTournamentResponse>;
  missing(tournamentId: string, request: MissingTransactionsRequest): Promise<unknown>;
}

/** How a sync call reaches the backend: POST of a JSON body to a path under the sport's sync base. */
export type PostJson = <T>(path: string, body: unknown) => Promise<T>;

export function syncBackend(post: PostJson): SyncBackend {
  const tournamentPath = (tournamentId: string) => `tournament/${encodeURIComponent(tournamentId)}`;
  return {
    tournamentList: (states) => post<string[]>('tournament-list', states),
    tournament: (tournamentId, refs) => post<SyncTournamentResponse>(tournamentPath(tournamentId), refs),
    missing: (tournamentId, request) => post<unknown>(`${tournamentPath(tournamentId)}/missing`, request),
  };
}

/** The base every sync path is relative to. */
export const syncBaseUrl = (backendUrl: string, sport: string) => `${backendUrl}/${sport}/tournaments/sync/`;

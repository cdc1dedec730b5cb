import type { TournamentId, TournamentState } from '../records/entities';
import type { ChainError } from '../transactions/transaction-chain';
import type { StoredTransaction } from '../transactions/transaction';

export interface TournamentMetaDiscipline {
  _id: string;
  shortName: string;
  name: string;
  /** The `tournamentMode` of each stage, by order. */
  modes: string[];
  entryType: string;
  seriesFormat?: string;
}

/** The tournament list's summary of one tournament. */
export interface TournamentMeta {
  _id: TournamentId;
  code?: string;
  description?: string;
  name: string;
  stateDetail?: string;
  locationId?: string;
  entryFeeCurrency?: string;
  ownerId?: string;
  adminIds: string[];
  vbdAppEnabled?: boolean;
  appCheckInAllowed?: boolean;
  shareOnResultPage?: boolean;
  startTime?: Date;
  endTime?: Date;
  sport: string;
  disciplines: TournamentMetaDiscipline[];
  numPlayers: number;
  numTeams: number;
  state: TournamentState;
  stage: number;
  seriesId: string;
  entryFee: boolean;
  createdAt: Date;
  updatedAt: Date;
  seriesFormat?: string;
  hash: string;
  lastTransactionNumber?: number;
  lastTransactionId?: string;
  syncError?: ChainError | null;
}

/** The portable event log of one tournament. */
export interface DatabaseDump {
  name: string;
  meta?: TournamentMeta;
  transactions: StoredTransaction[];
}

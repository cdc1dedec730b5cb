import type { Change } from '../changes/changes';
import type { TournamentId } from '../records/entities';
import { generateInternalId } from '../records/ids';

export const TRANSACTION_FORMAT = 2;

/** Transaction names are upper-case words joined by "_". */
export type TransactionName = string;

export interface Transaction {
  _id: string;
  tournamentId: TournamentId;
  timestamp: number;
  changes: Change[];
  format?: number;
  number: number;
  basedOn: string | null;
  name: TransactionName;
  internalId: string;
}

export interface TransactionSync {
  timestamp: number;
  deleted: 0 | 1;
  userId: string;
  machineId: string;
}

/** The form kept in the event-log database and in database dumps. */
export interface StoredTransaction extends Transaction {
  _rev: string;
  sync: TransactionSync;
}

/** The number padded with zeros to 10 digits; longer numbers are not cut. */
export function numberString(number: number): string {
  return String(number).padStart(10, '0');
}

export function transactionDocId(
  tournamentId: TournamentId,
  number: number,
  internalId: string,
): string {
  return `${tournamentId}:${numberString(number)}:${internalId}`;
}

export function transactionLabelKey(name: TransactionName): string {
  return `SYNC-TRANSACTION-${name}`;
}

/** A new transaction continuing the given head; without a previous number it is the first one. */
export function createTransactionRecord(
  tournamentId: TournamentId,
  timestamp: number,
  changes: Change[],
  name?: TransactionName,
  previousNumber?: number,
  previousInternalId?: string,
): Transaction {
  const number = previousNumber === undefined ? 0 : previousNumber + 1;
  const internalId = generateInternalId();
  return {
    _id: transactionDocId(tournamentId, number, internalId),
    tournamentId,
    timestamp,
    changes,
    format: TRANSACTION_FORMAT,
    number,
    basedOn: previousInternalId ?? null,
    name: name ?? changes[0]?.change ?? '',
    internalId,
  };
}

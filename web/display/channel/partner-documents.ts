import { validateDisplayConfigStructure } from '../config';
import type { TournamentDump } from '../../store/database/tournament-dump';
import type { Transaction } from '../../store/transactions/transaction';
import type { DisplayState, MainConfig } from './display-channel-messages';

// A partner display server is outside this program: what it sends is checked before a display
// applies it, and a malformed document is refused whole.

const DUMP_LISTS = [
  'tournaments',
  'disciplines',
  'stages',
  'groups',
  'entries',
  'entryRelations',
  'preRegistrations',
  'rounds',
  'matches',
  'standings',
  'courts',
  'courtAssignments',
  'activeMatches',
  'reannouncements',
  'entryFeePayments',
] as const;

type Value = Record<string, unknown>;
const isRecord = (value: unknown): value is Value => typeof value === 'object' && value !== null && !Array.isArray(value);

function refuse(what: string, problem: string): never {
  throw new Error(`Refused ${what} from the partner server: ${problem}`);
}

export function checkPartnerState(value: unknown, what = 'display state'): DisplayState {
  if (!isRecord(value)) refuse(what, 'not an object');
  if (typeof value['screenId'] !== 'string') refuse(what, 'screenId must be a text');
  if (typeof value['themeId'] !== 'string') refuse(what, 'themeId must be a text');
  const values = value['displayWidgetControlValues'];
  if (!isRecord(values) || !Object.values(values).every(isRecord)) refuse(what, 'displayWidgetControlValues must map keys to objects');
  return value as unknown as DisplayState;
}

export function checkPartnerMainConfig(value: unknown): MainConfig {
  if (!isRecord(value)) refuse('main config', 'not an object');
  try {
    validateDisplayConfigStructure(value['displayConfig']);
  } catch (error) {
    refuse('main config', error instanceof Error ? error.message : String(error));
  }
  checkPartnerState(value['state'], 'main config state');
  const general = value['generalConfig'];
  if (!isRecord(general) || typeof general['resultPageUrl'] !== 'string') refuse('main config', 'generalConfig.resultPageUrl must be a text');
  return value as unknown as MainConfig;
}

export function checkPartnerDump(value: unknown): TournamentDump & { displayState?: unknown } {
  if (!isRecord(value)) refuse('tournament', 'not an object');
  if (typeof value['tournamentId'] !== 'string' || value['tournamentId'] === '') refuse('tournament', 'tournamentId must be a text');
  if (!Number.isInteger(value['transactionNumber'])) refuse('tournament', 'transactionNumber must be a whole number');
  for (const list of DUMP_LISTS) {
    const records = value[list];
    if (!Array.isArray(records) || !records.every(isRecord)) refuse('tournament', `${list} must be a list of records`);
  }
  return value as unknown as TournamentDump;
}

export function checkPartnerTransactions(value: unknown): Transaction[] {
  if (!Array.isArray(value)) refuse('transactions', 'not a list');
  value.forEach((transaction: unknown, index) => {
    const sound =
      isRecord(transaction) &&
      typeof transaction['tournamentId'] === 'string' &&
      Number.isInteger(transaction['number']) &&
      Array.isArray(transaction['changes']) &&
      transaction['changes'].every(isRecord);
    if (!sound) refuse('transactions', `transaction ${index} lacks its tournamentId, number or changes`);
  });
  return value as Transaction[];
}

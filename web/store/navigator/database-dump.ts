import type { DatabaseDump } from '../event-log/tournament-meta';
import { transactionDocId } from '../transactions/transaction';

export const DATABASE_DUMP_DEFAULT_NAME = 'tournament-dump';

type Loose = Record<string, unknown>;

const isRecord = (value: unknown): value is Loose =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

function invalid(reason: string): never {
  throw new Error(`Invalid database dump: ${reason}`);
}

function checkTransaction(value: unknown, index: number): Loose {
  if (!isRecord(value)) return invalid(`transaction ${index} is not an object`);
  const texts = ['_id', 'tournamentId', 'internalId', 'name'].filter((member) => typeof value[member] !== 'string');
  if (texts.length) invalid(`transaction ${index} lacks ${texts.join(', ')}`);
  if (!Number.isInteger(value['number'])) invalid(`transaction ${index} has no number`);
  if (typeof value['timestamp'] !== 'number') invalid(`transaction ${index} has no timestamp`);
  if (!Array.isArray(value['changes'])) invalid(`transaction ${index} has no changes`);
  if (value['basedOn'] !== null && typeof value['basedOn'] !== 'string') invalid(`transaction ${index} has no basedOn`);
  // The import stores each record under its `_id`: any other id could replace a record of another tournament.
  if (value['_id'] !== transactionDocId(value['tournamentId'] as string, value['number'] as number, value['internalId'] as string))
    invalid(`transaction ${index} is stored under the _id of another record`);
  return value;
}

/**
 * Reads a database dump file back. The transactions must all belong to one
 * tournament: the import stores them under the first one's tournament, so a
 * mixed file would write into the chains of other tournaments.
 */
export function parseDatabaseDump(text: string): DatabaseDump {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return invalid('not JSON');
  }
  return checkDatabaseDump(value);
}

/** The checks of `parseDatabaseDump` on a value already read. */
export function checkDatabaseDump(value: unknown): DatabaseDump {
  if (!isRecord(value)) return invalid('not an object');
  if (typeof value['name'] !== 'string') invalid('no name');
  if (value['meta'] !== undefined && !isRecord(value['meta'])) invalid('meta is not an object');
  const transactions = value['transactions'];
  if (!Array.isArray(transactions)) return invalid('no transactions');
  const checked = transactions.map(checkTransaction);
  const tournamentIds = new Set(checked.map((transaction) => transaction['tournamentId']));
  if (tournamentIds.size > 1) invalid('transactions of several tournaments');
  return value as unknown as DatabaseDump;
}

import type { DatabaseDump, TournamentDbService } from '../../store/event-log';
import { checkImportedChain } from '../../store/event-log/incoming-transactions';
import { checkDatabaseDump } from '../../store/navigator/database-dump';
import { transactionDocId } from '../../store/transactions/transaction';
import { convert } from './legacy/legacy-conversion';
import type { LegacyTournamentExport } from './legacy/legacy-tournament-export';
import { checkReplays, TournamentImporter } from './tournament-importer';

export const EMPTY_DUMP_ERROR = 'Could not find any transactions in the dump';
export const UNKNOWN_FORMAT_ERROR = 'Unknown file format: neither a pel dump nor a Shufflon v2 export';
export const SFARC_MESSAGE = '.sfarc files cannot be imported. Export the tournament as JSON in Shufflon v2.';

/** What the import does with a file, by the end of its name (case-sensitive). */
export type ImportFileKind = 'json' | 'sfarc' | 'xml' | 'ignored';

export function importFileKind(fileName: string): ImportFileKind {
  if (fileName.endsWith('.json')) return 'json';
  if (fileName.endsWith('.sfarc')) return 'sfarc';
  if (fileName.endsWith('.xml')) return 'xml';
  return 'ignored';
}

type Loose = Record<string, unknown>;
const isRecord = (value: unknown): value is Loose => typeof value === 'object' && value !== null && !Array.isArray(value);

/**
 * A transaction's `_id` follows from its tournament, number and internal id. The file's own `_id`s
 * are not trusted: rebuilt, every record lands in its own tournament's chain.
 */
function withRebuiltId(transaction: unknown): unknown {
  if (!isRecord(transaction)) return transaction;
  const { tournamentId, number, internalId } = transaction;
  if (typeof tournamentId !== 'string' || !Number.isInteger(number) || typeof internalId !== 'string') return transaction;
  return { ...transaction, _id: transactionDocId(tournamentId, number as number, internalId) };
}

/**
 * Reads an import file into a dump of one tournament whose chain is whole. A file that is not one is
 * refused before anything is stored: not JSON, no or empty transactions, records of several
 * tournaments, a broken chain, an unrecognised document.
 */
export async function parseDump(text: string): Promise<DatabaseDump> {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    throw new Error('The file is not a JSON document');
  }
  if (!isRecord(value)) throw new Error(UNKNOWN_FORMAT_ERROR);
  if (Array.isArray(value['transactions'])) {
    if (value['transactions'].length === 0) throw new Error(EMPTY_DUMP_ERROR);
    const dump = checkDatabaseDump({ ...value, transactions: value['transactions'].map(withRebuiltId) });
    checkImportedChain(dump.transactions[0].tournamentId, dump.transactions);
    return { name: dump.name, transactions: dump.transactions };
  }
  if (Array.isArray(value['qualifying']) && Array.isArray(value['eliminations'])) return importLegacyExport(value as unknown as LegacyTournamentExport);
  throw new Error(UNKNOWN_FORMAT_ERROR);
}

/** The converted export's one transaction, checked as a dump's chain is and replayed before anything is stored. */
async function importLegacyExport(legacy: LegacyTournamentExport): Promise<DatabaseDump> {
  const document = convert(legacy, { state: 'finished' });
  const { tournamentId, transactions, persistence } = await TournamentImporter.import(document);
  persistence.destroy();
  checkImportedChain(tournamentId, transactions);
  await checkReplays(tournamentId, transactions);
  return { name: document.name, transactions: transactions as DatabaseDump['transactions'] };
}

export interface TournamentImportDeps {
  db: Pick<TournamentDbService, 'importTournamentFromDump' | 'getTournamentMeta' | 'getLatestTransaction'>;
  /** Asks whether the local tournament of that name may be replaced; false keeps it. */
  confirmReplace(localName: string): Promise<boolean>;
  /** Brings the stored tournament to the server, so that its next change continues a known chain. */
  synchronise(tournamentId: string): void;
}

export type ImportOutcome = 'imported' | 'kept';

/**
 * Stores the dump as a local tournament. A tournament of the same id is replaced only when the user
 * agrees: replacing marks its transactions deleted, and that deletion reaches every device.
 */
export async function importDump(dump: DatabaseDump, deps: TournamentImportDeps): Promise<ImportOutcome> {
  const tournamentId = dump.transactions[0]?.tournamentId;
  if (!tournamentId) throw new Error('No tournament id found in the dump');
  const [meta, latest] = await Promise.all([deps.db.getTournamentMeta(tournamentId), deps.db.getLatestTransaction(tournamentId)]);
  const exists = !!meta || !!latest;
  if (exists && !(await deps.confirmReplace(meta?.name ?? dump.name))) return 'kept';
  await deps.db.importTournamentFromDump(dump, exists);
  deps.synchronise(tournamentId);
  return 'imported';
}

import type { CsvTable } from './import-types';
import { ID_LIKE } from './column-mapping';

export type ImportFileProblem =
  | 'CHECK_IN-IMPORT_DIALOG-ERROR-NOT_TEXT'
  | 'CHECK_IN-IMPORT_DIALOG-ERROR-NO_ROWS'
  | 'CHECK_IN-IMPORT_DIALOG-ERROR-NO_NAMES';

/** Control characters other than tab, line feed and carriage return, and characters the decoder could not read. */
const UNREADABLE = /[\u0000-\u0008\u000B\u000C\u000E-\u001F\uFFFD]/g;
const MAX_UNREADABLE_SHARE = 0.05;

/** Why a decoded file cannot be imported, or nothing: a binary file, a file without rows, a file without any names. */
export function importFileProblem(text: string, table: CsvTable): ImportFileProblem | undefined {
  const unreadable = text.match(UNREADABLE)?.length ?? 0;
  if (text.includes('\u0000') || unreadable > text.length * MAX_UNREADABLE_SHARE) return 'CHECK_IN-IMPORT_DIALOG-ERROR-NOT_TEXT';
  if (table.rows.length === 0) return 'CHECK_IN-IMPORT_DIALOG-ERROR-NO_ROWS';
  const body = table.headerDetected ? table.rows.slice(1) : table.rows;
  const hasText = body.some((row) => row.some((cell) => cell !== '' && !ID_LIKE.test(cell)));
  return hasText ? undefined : 'CHECK_IN-IMPORT_DIALOG-ERROR-NO_NAMES';
}

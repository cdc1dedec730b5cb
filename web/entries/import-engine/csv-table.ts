import type { CsvDelimiter, CsvTable } from './import-types';
import { detectHeader, suggestMapping } from './column-mapping';

const DELIMITERS: readonly CsvDelimiter[] = [',', ';', '\t'];
const SAMPLE_LINES = 20;
const BOM = '\uFEFF';

/** A file the CSV reader cannot read; `key` is the text to show, `params` fill it in. */
export class CsvFormatError extends Error {
  override readonly name = 'CsvFormatError';

  constructor(
    readonly key: 'CHECK_IN-IMPORT_DIALOG-ERROR-UNTERMINATED_QUOTE',
    readonly params: { line: number },
  ) {
    super(`The quote opened in line ${params.line} is never closed`);
  }
}

/** How often the delimiter occurs in the line outside double quotes. */
export function countDelimiters(line: string, delimiter: CsvDelimiter): number {
  let count = 0;
  let quoted = false;
  for (const char of line) {
    if (char === '"') quoted = !quoted;
    else if (char === delimiter && !quoted) count++;
  }
  return count;
}

/** The candidate whose per-line count is the most common wins; a tie goes to the higher total, a full tie to the comma. */
export function detectDelimiter(text: string): CsvDelimiter {
  const lines = text.split(/\r?\n/).filter((line) => line.trim() !== '').slice(0, SAMPLE_LINES);
  let best = { delimiter: ',' as CsvDelimiter, score: 0, total: 0 };
  for (const delimiter of DELIMITERS) {
    const counts = lines.map((line) => countDelimiters(line, delimiter));
    const frequency = new Map<number, number>();
    for (const count of counts) if (count > 0) frequency.set(count, (frequency.get(count) ?? 0) + 1);
    const score = Math.max(0, ...frequency.values());
    const total = counts.reduce((sum, count) => sum + count, 0);
    if (score > best.score || (score === best.score && total > best.total)) best = { delimiter, score, total };
  }
  return best.delimiter;
}

/**
 * Cells and rows as written, quotes taken out; rows without any text are dropped. A quote that is
 * never closed would swallow the rest of the file into one cell: it is an error naming its line.
 */
function readCells(text: string, delimiter: CsvDelimiter): string[][] {
  const rows: string[][] = [];
  let row: string[] = [];
  let cell = '';
  let quoted = false;
  let line = 1;
  let quoteLine = 0;
  const endCell = () => {
    row.push(cell.trim());
    cell = '';
  };
  const endRow = () => {
    endCell();
    if (row.some((value) => value !== '')) rows.push(row);
    row = [];
  };
  for (let i = 0; i < text.length; i++) {
    const char = text[i]!;
    if (char === '\n') line++;
    if (quoted) {
      if (char !== '"') cell += char;
      else if (text[i + 1] === '"') {
        cell += '"';
        i++;
      } else quoted = false;
    } else if (char === '"' && cell.trim() === '') {
      cell = '';
      quoted = true;
      quoteLine = line;
    } else if (char === delimiter) endCell();
    else if (char === '\n') endRow();
    else if (char !== '\r') cell += char;
  }
  if (quoted) throw new CsvFormatError('CHECK_IN-IMPORT_DIALOG-ERROR-UNTERMINATED_QUOTE', { line: quoteLine });
  endRow();
  return rows;
}

/** Throws a `CsvFormatError` for a file it cannot read. Any number of rows: nothing is spread into arguments. */
export function parseCsv(input: string): CsvTable {
  const text = input.startsWith(BOM) ? input.slice(1) : input;
  const delimiter = detectDelimiter(text);
  const cells = readCells(text, delimiter);
  const width = cells.reduce((widest, row) => Math.max(widest, row.length), 0);
  const rows = cells.map((row) => [...row, ...Array<string>(width - row.length).fill('')]);
  const headerDetected = detectHeader(rows);
  return { delimiter, rows, headerDetected, suggestedMapping: suggestMapping(rows, headerDetected) };
}

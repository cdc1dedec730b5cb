/** A document of the in-memory database, as the browser shows it. */
export type DbDocument = Record<string, unknown>;

const LEADING_COLUMNS = ['_id', '$loki', 'id', 'name'];
export const COLUMNS_KEY = 'debug-db-columns';
const PREVIEW_LIMIT = 80;

/** The union of the documents' top-level fields: the usual identifying ones first, the rest alphabetically. */
export function columnsOf(documents: readonly DbDocument[]): string[] {
  const fields = new Set(documents.flatMap((doc) => Object.keys(doc)));
  const leading = LEADING_COLUMNS.filter((name) => fields.has(name));
  const rest = [...fields].filter((name) => !LEADING_COLUMNS.includes(name)).sort((a, b) => a.localeCompare(b));
  return [...leading, ...rest];
}

function json(value: unknown): string {
  try {
    return JSON.stringify(value) ?? String(value);
  } catch {
    return String(value);
  }
}

/** The text a search looks into: "" for a missing value, strings as they are, anything else as JSON. */
export function cellText(value: unknown): string {
  if (value === undefined || value === null) return '';
  if (typeof value === 'string') return value;
  if (typeof value === 'number' || typeof value === 'boolean') return String(value);
  return json(value);
}

/** What a cell shows: "null", "—" for a missing value, long JSON cut to 79 characters and "…". */
export function cellPreview(value: unknown): string {
  if (value === null) return 'null';
  if (value === undefined) return '—';
  if (typeof value === 'string') return value;
  if (typeof value === 'number' || typeof value === 'boolean') return String(value);
  const text = json(value);
  return text.length > PREVIEW_LIMIT ? `${text.slice(0, PREVIEW_LIMIT - 1)}…` : text;
}

export function isDim(value: unknown): boolean {
  return value === null || value === undefined;
}

export function matchesSearch(doc: DbDocument, columns: readonly string[], search: string): boolean {
  const needle = search.trim().toLowerCase();
  return !needle || columns.some((column) => cellText(doc[column]).toLowerCase().includes(needle));
}

/** Missing values last (first when descending), numbers numerically, truth values as 0 and 1, text with numeric collation. */
export function compareCells(a: unknown, b: unknown, dir: 'asc' | 'desc'): number {
  const result = ascending(a, b);
  return dir === 'asc' ? result : -result;
}

function ascending(a: unknown, b: unknown): number {
  const missingA = a === undefined || a === null;
  const missingB = b === undefined || b === null;
  if (missingA || missingB) return missingA === missingB ? 0 : missingA ? 1 : -1;
  const numberA = typeof a === 'boolean' ? Number(a) : a;
  const numberB = typeof b === 'boolean' ? Number(b) : b;
  if (typeof numberA === 'number' && typeof numberB === 'number') return numberA - numberB;
  return cellText(a).localeCompare(cellText(b), undefined, { numeric: true });
}

/** The stored visible columns of a collection; anything unreadable counts as none. */
export function readColumnPreference(storage: Pick<Storage, 'getItem'>, collection: string): string[] | undefined {
  try {
    const parsed: unknown = JSON.parse(storage.getItem(`${COLUMNS_KEY}:${collection}`) ?? 'null');
    return Array.isArray(parsed) ? parsed.filter((name): name is string => typeof name === 'string') : undefined;
  } catch {
    return undefined;
  }
}

export function writeColumnPreference(storage: Pick<Storage, 'setItem' | 'removeItem'>, collection: string, columns: string[] | undefined): void {
  try {
    if (columns) storage.setItem(`${COLUMNS_KEY}:${collection}`, JSON.stringify(columns));
    else storage.removeItem(`${COLUMNS_KEY}:${collection}`);
  } catch {
    // A browser without usable storage keeps the choice for this view only.
  }
}

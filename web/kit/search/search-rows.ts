import type { SearchItem } from './search-item';
import type { SearchSource } from './search-source';

export interface SearchHeaderRow {
  kind: 'header';
  rowId: string;
  label: string;
  sourceId: string;
}

export interface SearchItemRow {
  kind: 'item';
  rowId: string;
  item: SearchItem;
  sourceId: string;
}

export type SearchRow = SearchHeaderRow | SearchItemRow;

export const itemRowId = (sourceId: string, itemId: string) => `i:${sourceId}:${itemId}`;

export function isSelectableRow(row: SearchRow): row is SearchItemRow {
  return row.kind === 'item' && !row.item.disabled;
}

/** The rows of all sources in order; a source without items shows not even its header, and the first row of an id wins. */
export function buildSearchRows(sources: readonly SearchSource[], query: string): SearchRow[] {
  const rows: SearchRow[] = [];
  const seen = new Set<string>();
  const push = (row: SearchRow) => {
    if (seen.has(row.rowId)) return;
    seen.add(row.rowId);
    rows.push(row);
  };
  for (const source of sources) {
    const { header, items } = source.search(query);
    if (items.length === 0) continue;
    if (header) push({ kind: 'header', rowId: `h:${source.id}`, label: header, sourceId: source.id });
    for (const item of items) push({ kind: 'item', rowId: itemRowId(source.id, item.id), item, sourceId: source.id });
  }
  return rows;
}

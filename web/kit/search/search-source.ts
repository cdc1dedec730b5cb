import { createSearchIndex } from './search-index';
import type { SearchItem } from './search-item';

export interface SearchResult {
  header?: string;
  items: SearchItem[];
}

/** A named list answering queries. Sources are immutable: every decorator returns a new one with the same id. */
export interface SearchSource {
  readonly id: string;
  search(query: string): SearchResult;
}

export interface SearchRanker {
  rank(query: string, items: SearchItem[]): SearchItem[];
}

export const defaultRanker: SearchRanker = { rank: (_query, items) => items };

/** "always"; "query-only" while the query is not empty; anything else ("empty-query-only") while it is empty. */
export interface PinnedItem {
  item: SearchItem;
  visibility: 'always' | 'query-only' | 'empty-query-only';
}

export interface SearchSourceOptions {
  id: string;
  items: readonly SearchItem[];
  header?: string;
  limit?: number;
  ranker?: SearchRanker;
}

export const DEFAULT_SOURCE_LIMIT = 20;

export function createSearchSource({
  id, items, header, limit = DEFAULT_SOURCE_LIMIT, ranker = defaultRanker,
}: SearchSourceOptions): SearchSource {
  const index = createSearchIndex(items.map((item) => ({ id: item.id, text: item.searchText, value: item })));
  return {
    id,
    search(query) {
      // A query of blanks has characters but no words, so it finds nothing rather than everything.
      const hits = query.length > 0 ? index.search(query, { limit }) : index.all({ limit });
      return { header, items: ranker.rank(query, hits) };
    },
  };
}

function mapResult(source: SearchSource, map: (result: SearchResult, query: string) => SearchResult): SearchSource {
  return { id: source.id, search: (query) => map(source.search(query), query) };
}

export function excludeFromSource(source: SearchSource, ids: ReadonlySet<string>): SearchSource {
  if (ids.size === 0) return source;
  return mapResult(source, (result) => ({ ...result, items: result.items.filter((item) => !ids.has(item.id)) }));
}

export function withSourceHeader(source: SearchSource, header: string | undefined): SearchSource {
  return mapResult(source, (result) => ({ ...result, header }));
}

export function limitSource(source: SearchSource, n: number): SearchSource {
  return mapResult(source, (result) => ({ ...result, items: result.items.slice(0, n) }));
}

function isPinVisible(pin: PinnedItem, query: string): boolean {
  if (pin.visibility === 'always') return true;
  if (pin.visibility === 'query-only') return query.length > 0;
  return query.length === 0;
}

export function withPinnedItems(
  source: SearchSource, { prefix = [], suffix = [] }: { prefix?: readonly PinnedItem[]; suffix?: readonly PinnedItem[] },
): SearchSource {
  const visible = (pins: readonly PinnedItem[], query: string) =>
    pins.filter((pin) => isPinVisible(pin, query)).map((pin) => pin.item);
  return mapResult(source, (result, query) => ({
    ...result,
    items: [...visible(prefix, query), ...result.items, ...visible(suffix, query)],
  }));
}

import { Document, Encoder } from 'flexsearch';

/** One text to index and the value a hit on it returns. */
export interface SearchIndexEntry<T> {
  id: string;
  text: string;
  value: T;
}

export interface SearchIndex<T> {
  /** Values of the hits, best first; `limit` defaults to the number of entries. */
  search(query: string, options?: { limit?: number }): T[];
  /** The first `limit` values in the given order; `limit` defaults to all. */
  all(options?: { limit?: number }): T[];
  readonly size: number;
}

/** Latin accents folded away so that "muller" finds "Müller"; other letters stay as they are. */
const FOLDING: Record<string, string> = {
  a: 'àáâãäåāăą',
  ae: 'æ',
  c: 'ç',
  d: 'ð',
  e: 'èéêë',
  i: 'ìíîï',
  n: 'ñ',
  o: 'òóôõöø',
  u: 'ùúûü',
  y: 'ýÿ',
  th: 'þ',
  ss: 'ß',
};

export const FOLDING_MAP: ReadonlyMap<string, string> = new Map(
  Object.entries(FOLDING).flatMap(([plain, accented]) => [...accented].map((char) => [char, plain] as const)),
);

const WORD_BREAKS = /[\p{Z}\p{S}\p{P}\p{C}]+/u;

/** Lower-cases, folds and splits a text into words; indexed texts and queries are encoded alike. */
export function encodeSearchText(text: string): string[] {
  const folded = [...text.toLowerCase()].map((char) => FOLDING_MAP.get(char) ?? char).join('');
  return folded.split(WORD_BREAKS).filter((word) => word.length > 0);
}

function createEncoder(): Encoder {
  return new Encoder({
    normalize: false,
    dedupe: false,
    numeric: false,
    matcher: new Map(FOLDING_MAP),
    // Lower-casing and splitting are ours; the encoder only sees whole words.
    prepare: (text) => text.toLowerCase(),
    split: WORD_BREAKS,
    finalize: (terms) => terms.filter((term) => term.length > 0),
  });
}

export function createSearchIndex<T>(entries: readonly SearchIndexEntry<T>[]): SearchIndex<T> {
  const byId = new Map<string, SearchIndexEntry<T>>();
  for (const entry of entries) byId.set(entry.id, entry);
  const ordered = [...byId.values()];
  const document = new Document<{ id: string; text: string }>({
    document: { id: 'id', index: [{ field: 'text', tokenize: 'forward', encoder: createEncoder() }] },
  });
  for (const { id, text } of ordered) document.add({ id, text });

  const valueOf = (id: string | number) => byId.get(String(id))?.value;
  return {
    size: ordered.length,
    all: ({ limit } = {}) => ordered.slice(0, limit ?? ordered.length).map((entry) => entry.value),
    search(query, { limit } = {}) {
      const max = limit ?? ordered.length;
      if (max <= 0 || encodeSearchText(query).length === 0) return [];
      const fields = document.search(query, { limit: max, index: ['text'] }) as { result: (string | number)[] }[];
      const ids = fields[0]?.result ?? [];
      return ids.map(valueOf).filter((value): value is T => value !== undefined);
    },
  };
}

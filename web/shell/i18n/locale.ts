/** Local-storage key of the language the user chose last. */
export const LANGUAGE_STORAGE_KEY = 'pel-language';

const DEFAULT_LOCALE = 'en-US';

/** Languages with framework locale data (`loadStartLocaleData`). */
export const LOCALE_DATA_LANGUAGES: readonly string[] = ['da', 'de', 'en', 'es', 'fr', 'it', 'ja', 'nl', 'pt', 'ru', 'zh'];

/** The lower-cased part of a language tag before the first "-". */
export function primarySubtag(tag: string): string {
  return tag.trim().split('-')[0]!.toLowerCase();
}

/** The browser's preferred language tags: the preference list, else the one browser language. */
export function browserLanguages(nav: Pick<Navigator, 'languages' | 'language'> | undefined = globalThis.navigator): string[] {
  if (nav?.languages && nav.languages.length > 0) return [...nav.languages];
  return nav?.language ? [nav.language] : [];
}

/**
 * A full locale tag for a stored language: the first browser tag of the same language carries
 * the user's region ("de" with browser tags en-GB, de-AT gives de-AT).
 */
export function pickLocale(stored: string | null | undefined, browserTags: readonly string[]): string {
  const trimmed = (stored ?? '').trim();
  const primary = primarySubtag(trimmed);
  if (primary === '') return browserTags[0]?.trim() || DEFAULT_LOCALE;
  const sameLanguage = browserTags.find((tag) => primarySubtag(tag) === primary);
  return sameLanguage?.trim() ?? trimmed;
}

/** The framework locale, fixed at start; falls back to en-US where no locale data is registered. */
export function localeIdFactory(
  storage: Pick<Storage, 'getItem'> | undefined = globalThis.localStorage,
  browserTags: readonly string[] = browserLanguages(),
): string {
  const tag = pickLocale(storage?.getItem(LANGUAGE_STORAGE_KEY), browserTags);
  return LOCALE_DATA_LANGUAGES.includes(primarySubtag(tag)) ? tag : DEFAULT_LOCALE;
}

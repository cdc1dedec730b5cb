import type { Observable, Subscription } from 'rxjs';

import type { SupportedLanguage } from '../config';
import { LANGUAGE_STORAGE_KEY, primarySubtag } from './locale';

/** The part of the translation service that choosing the language needs. */
export interface LanguageSwitch {
  setFallbackLang(lang: string): unknown;
  use(lang: string): unknown;
  getCurrentLang(): string | null | undefined;
}

/** The first supported language, "en" when the edition lists none. */
export function fallbackLanguage(supported: readonly SupportedLanguage[]): string {
  return supported[0]?.code ?? 'en';
}

/** The stored choice when supported, else the first supported browser language, else the fallback. */
export function initialLanguage(
  supported: readonly SupportedLanguage[],
  stored: string | null | undefined,
  browserTags: readonly string[],
): string {
  const codes = supported.map((language) => language.code as string);
  if (stored && codes.includes(stored)) return stored;
  const fromBrowser = browserTags.map(primarySubtag).find((code) => codes.includes(code));
  return fromBrowser ?? fallbackLanguage(supported);
}

/** Sets the fallback and the initial language of the interface; done once by the root component. */
export function applyInitialLanguage(
  translate: LanguageSwitch,
  supported: readonly SupportedLanguage[],
  storage: Pick<Storage, 'getItem'>,
  browserTags: readonly string[],
): string {
  translate.setFallbackLang(fallbackLanguage(supported));
  const language = initialLanguage(supported, storage.getItem(LANGUAGE_STORAGE_KEY), browserTags);
  translate.use(language);
  return language;
}

/** Switches to the language of the user settings whenever it is supported and differs from the current one. */
export function followSettingsLanguage(
  translate: LanguageSwitch,
  supported: readonly SupportedLanguage[],
  storage: Pick<Storage, 'setItem'>,
  settings$: Observable<{ language?: string | null }>,
): Subscription {
  const codes = supported.map((language) => language.code as string);
  return settings$.subscribe(({ language }) => {
    if (!language || !codes.includes(language) || language === translate.getCurrentLang()) return;
    translate.use(language);
    storage.setItem(LANGUAGE_STORAGE_KEY, language);
  });
}

import type { PelAppConfig } from '../config/pel-app-config';
import { fallbackLanguage, initialLanguage } from './language';
import { browserLanguages, LANGUAGE_STORAGE_KEY } from './locale';
import { translateLoaderConfigFactory } from './translation-resources';

// Needs no framework: the entry fetches the texts while the framework's code still loads.

/** A translation file as the server answered it; `status` 0 when no answer came. */
export interface EarlyFile {
  status: number;
  statusText: string;
  text: string;
}

/** Translation files requested before the framework runs, by the address the loader asks for. */
export type EarlyTranslations = ReadonlyMap<string, Promise<EarlyFile>>;

/**
 * Fetches the files of the language the root component will choose, and of the fallback language,
 * as soon as the edition configuration is known, so that they travel while the framework starts.
 */
export function fetchTranslationsEarly(
  edition: Pick<PelAppConfig, 'sport' | 'supportedLanguages'>,
  buildNumber: number,
  storage: Pick<Storage, 'getItem'> | undefined = globalThis.localStorage,
  browserTags: readonly string[] = browserLanguages(),
): EarlyTranslations {
  // An edition without languages has English only, as the configuration service answers.
  const supported = edition.supportedLanguages ?? [];
  const languages = new Set([initialLanguage(supported, storage?.getItem(LANGUAGE_STORAGE_KEY), browserTags), fallbackLanguage(supported)]);
  const { resources } = translateLoaderConfigFactory({ getSport: () => edition.sport, getBuildNumber: () => buildNumber });
  const files = new Map<string, Promise<EarlyFile>>();
  for (const language of languages) {
    for (const { prefix, suffix } of resources) {
      const url = `${prefix}${language}${suffix}`;
      files.set(url, fetchFile(url));
    }
  }
  return files;
}

async function fetchFile(url: string): Promise<EarlyFile> {
  try {
    const response = await fetch(url);
    return { status: response.status, statusText: response.statusText, text: await response.text() };
  } catch {
    return { status: 0, statusText: 'Unknown Error', text: '' };
  }
}

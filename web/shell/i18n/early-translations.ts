import { HttpErrorResponse, HttpResponse, type HttpBackend, type HttpEvent, type HttpRequest } from '@angular/common/http';
import { InjectionToken } from '@angular/core';
import { from, type Observable } from 'rxjs';

import type { AppConfigService } from '../config';
import { fallbackLanguage, initialLanguage } from './language';
import { browserLanguages, LANGUAGE_STORAGE_KEY } from './locale';
import { translateLoaderConfigFactory } from './translation-resources';

/** Translation files requested before the framework runs, by the address the loader asks for. */
export type EarlyTranslations = ReadonlyMap<string, Promise<HttpResponse<unknown>>>;

/** The files fetched before the framework; an empty map when nothing was. */
export const EARLY_TRANSLATIONS = new InjectionToken<EarlyTranslations>('EARLY_TRANSLATIONS', {
  providedIn: 'root',
  factory: () => new Map(),
});

type TranslationsConfig = Pick<AppConfigService, 'getSport' | 'getBuildNumber' | 'getSupportedLanguages'>;

/**
 * Fetches the files of the language the root component will choose, and of the fallback language,
 * as soon as the edition configuration is known, so that they travel while the framework starts.
 * A failed file is answered as the loader's own request would be: an HTTP error.
 */
export function fetchTranslationsEarly(
  config: TranslationsConfig,
  storage: Pick<Storage, 'getItem'> | undefined = globalThis.localStorage,
  browserTags: readonly string[] = browserLanguages(),
): EarlyTranslations {
  const supported = config.getSupportedLanguages();
  const languages = new Set([initialLanguage(supported, storage?.getItem(LANGUAGE_STORAGE_KEY), browserTags), fallbackLanguage(supported)]);
  const { resources } = translateLoaderConfigFactory(config);
  const files = new Map<string, Promise<HttpResponse<unknown>>>();
  for (const language of languages) {
    for (const { prefix, suffix } of resources) {
      const url = `${prefix}${language}${suffix}`;
      const answer = fetchJson(url);
      // Read or not, a failure here is reported by the loader's warning.
      answer.catch(() => undefined);
      files.set(url, answer);
    }
  }
  return files;
}

async function fetchJson(url: string): Promise<HttpResponse<unknown>> {
  const response = await fetch(url);
  const failure = (error: unknown) => new HttpErrorResponse({ error, status: response.status, statusText: response.statusText, url });
  if (!response.ok) throw failure(await response.text().catch(() => null));
  const text = await response.text();
  try {
    return new HttpResponse({ body: JSON.parse(text), status: response.status, statusText: response.statusText, url });
  } catch (error) {
    // As the HTTP client reports a body that is no JSON: a failure with the 2xx status.
    throw failure({ error, text });
  }
}

/** Answers each early file's first request from what was fetched; every other request goes to the backend. */
export function answeringEarly(backend: HttpBackend, early: EarlyTranslations): HttpBackend {
  const unused = new Map(early);
  return {
    handle: (request: HttpRequest<unknown>): Observable<HttpEvent<unknown>> => {
      const answer = request.method === 'GET' ? unused.get(request.urlWithParams) : undefined;
      if (!answer) return backend.handle(request);
      unused.delete(request.urlWithParams);
      return from(answer);
    },
  };
}

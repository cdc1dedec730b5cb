import { HttpErrorResponse, HttpResponse, type HttpBackend, type HttpEvent, type HttpRequest } from '@angular/common/http';
import { InjectionToken } from '@angular/core';
import { from, type Observable } from 'rxjs';

import type { EarlyFile, EarlyTranslations } from './early-translations';

/** The translation files fetched before the framework; an empty map when none were. */
export const EARLY_TRANSLATIONS = new InjectionToken<EarlyTranslations>('EARLY_TRANSLATIONS', {
  providedIn: 'root',
  factory: () => new Map(),
});

/**
 * Answers each early file's first request from what was fetched, as the HTTP client would have
 * answered it (a failure or a body that is no JSON is an HTTP error); every other request goes to
 * the backend.
 */
export function answeringEarly(backend: HttpBackend, early: EarlyTranslations): HttpBackend {
  const unused = new Map(early);
  return {
    handle: (request: HttpRequest<unknown>): Observable<HttpEvent<unknown>> => {
      const file = request.method === 'GET' ? unused.get(request.urlWithParams) : undefined;
      if (!file) return backend.handle(request);
      unused.delete(request.urlWithParams);
      return from(file.then((answer) => asResponse(request.urlWithParams, answer)));
    },
  };
}

function asResponse(url: string, { status, statusText, text }: EarlyFile): HttpResponse<unknown> {
  const ok = status >= 200 && status < 300;
  if (!ok) throw new HttpErrorResponse({ error: text, status, statusText, url });
  try {
    return new HttpResponse({ body: JSON.parse(text), status, statusText, url });
  } catch (error) {
    throw new HttpErrorResponse({ error: { error, text }, status, statusText, url });
  }
}

import { provideHttpClient } from '@angular/common/http';
import { HttpTestingController, provideHttpClientTesting } from '@angular/common/http/testing';
import { LOCALE_ID } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { TranslateService } from '@ngx-translate/core';
import { TranslateMessageFormatCompiler } from 'ngx-translate-messageformat-compiler';
import { firstValueFrom } from 'rxjs';

import { AppConfigService } from '../config';
import { DateAdapter, MAT_DATE_FORMATS } from '@angular/material/core';

import { loadDateLocale } from './date-format';
import { DateService } from './date.service';
import { fetchTranslationsEarly, type EarlyTranslations } from './early-translations';
import { EARLY_TRANSLATIONS } from './early-translations-backend';
import { provideLocaleDateAdapter } from './locale-date-adapter';
import { provideTranslations } from './provide-translations';

const EDITION = { getBuildNumber: () => 9, getSupportedLanguages: () => [{ code: 'en' as const, name: 'English' }, { code: 'de' as const, name: 'Deutsch' }] };

function setUp(sport = 'table_soccer', early: EarlyTranslations = new Map()) {
  TestBed.configureTestingModule({
    providers: [
      provideLocaleDateAdapter(),
      provideHttpClient(),
      provideHttpClientTesting(),
      provideTranslations(),
      { provide: AppConfigService, useValue: { ...EDITION, getSport: () => sport } },
      { provide: EARLY_TRANSLATIONS, useValue: early },
    ],
  });
  return { translate: TestBed.inject(TranslateService), http: TestBed.inject(HttpTestingController) };
}

/** Answers the requests of a language (all eleven unless told): a dictionary per URL, a 404 page for the rest. */
function answer(http: HttpTestingController, language: string, files: Record<string, object>, expected = 11) {
  const requests = http.match((request) => request.url.includes(`/${language}.json?v=9`));
  expect(requests).toHaveLength(expected);
  for (const request of requests) {
    const body = files[request.request.url];
    if (body) request.flush(body);
    else request.flush('<html>not found</html>', { status: 404, statusText: 'Not Found' });
  }
}

let consoleError: ReturnType<typeof vi.spyOn>;
let consoleWarn: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
  consoleWarn = vi.spyOn(console, 'warn').mockImplementation(() => {});
});

afterEach(() => {
  TestBed.resetTestingModule();
  localStorage.clear();
  vi.restoreAllMocks();
});

describe('translations', () => {
  it('merges the namespaces in order, survives a missing file and applies ICU forms', async () => {
    const { translate, http } = setUp('petanque');
    const loaded = firstValueFrom(translate.use('en'));
    answer(http, 'en', {
      'i18n/shared/en.json?v=9': { 'COMMON-COURT': 'Table', 'COMMON-LINES': '{count, plural, one {# line} other {# lines}}' },
      'i18n/shared/sport-overrides/petanque/en.json?v=9': { 'COMMON-COURT': 'Piste' },
    });
    await loaded;
    expect(translate.instant('COMMON-COURT')).toBe('Piste');
    expect(translate.instant('COMMON-LINES', { count: 1 })).toBe('1 line');
    expect(translate.instant('COMMON-LINES', { count: 4 })).toBe('4 lines');
    expect(translate.instant('TOURNAMENT-UNKNOWN')).toBe('TOURNAMENT-UNKNOWN');
    // Each failed file is a warning naming it and the reason, and only drops its own keys.
    expect(consoleWarn).toHaveBeenCalledWith(expect.stringMatching(/i18n\/tournament\/en\.json\?v=9 .*404 Not Found/));
    expect(consoleError).not.toHaveBeenCalled();
  });

  it('serves keys missing in a language from the fallback language', async () => {
    const { translate, http } = setUp();
    translate.setFallbackLang('en');
    answer(http, 'en', { 'i18n/error-report/en.json?v=9': { 'ERROR_REPORT-BTN-SEND': 'Send' } });
    const loaded = firstValueFrom(translate.use('nl'));
    answer(http, 'nl', { 'i18n/shared/nl.json?v=9': { 'COMMON-RELOAD': 'Opnieuw laden' } });
    await loaded;
    expect(translate.instant('ERROR_REPORT-BTN-SEND')).toBe('Send');
    expect(translate.instant('COMMON-RELOAD')).toBe('Opnieuw laden');
  });

  it('compiles an ICU message when it is first shown, once', async () => {
    const compile = vi.spyOn(TranslateMessageFormatCompiler.prototype, 'compile');
    const { translate, http } = setUp();
    const loaded = firstValueFrom(translate.use('en'));
    answer(http, 'en', {
      'i18n/shared/en.json?v=9': { 'COMMON-LINES': '{count, plural, one {# line} other {# lines}}', 'COMMON-BROKEN': '{count, plural, one {' },
    });
    await loaded;
    expect(compile).not.toHaveBeenCalled();
    expect(translate.instant('COMMON-LINES', { count: 1 })).toBe('1 line');
    expect(translate.instant('COMMON-LINES', { count: 3 })).toBe('3 lines');
    expect(compile).toHaveBeenCalledTimes(1);
    // A message that does not compile still shows as written, and only when it is asked for.
    expect(consoleError).not.toHaveBeenCalled();
    expect(translate.instant('COMMON-BROKEN')).toBe('{count, plural, one {');
    expect(consoleError).toHaveBeenCalled();
  });

  it('answers the first requests from the files fetched before the framework, and only those', async () => {
    const fetched = vi.spyOn(globalThis, 'fetch').mockImplementation(async (url) =>
      String(url) === 'i18n/shared/de.json?v=9'
        ? new Response(JSON.stringify({ 'COMMON-RELOAD': 'Neu laden' }), { status: 200 })
        : String(url).startsWith('i18n/tournament/')
          ? new Response('<html>start page</html>', { status: 200 })
          : String(url).startsWith('i18n/sync/')
            ? Promise.reject(new TypeError('Failed to fetch'))
            : new Response('gone', { status: 404, statusText: 'Not Found' }),
    );
    localStorage.setItem('pel-language', 'de');
    const early = fetchTranslationsEarly({ sport: 'petanque', supportedLanguages: EDITION.getSupportedLanguages() }, 9);
    // The stored language and the fallback, each with its eleven files.
    expect([...early.keys()].filter((url) => url.endsWith('/de.json?v=9'))).toHaveLength(11);
    expect([...early.keys()].filter((url) => url.endsWith('/en.json?v=9'))).toHaveLength(11);
    expect(fetched).toHaveBeenCalledTimes(22);

    const { translate, http } = setUp('petanque', early);
    await firstValueFrom(translate.use('de'));
    http.expectNone(() => true);
    expect(translate.instant('COMMON-RELOAD')).toBe('Neu laden');
    expect(consoleWarn).toHaveBeenCalledWith(expect.stringMatching(/i18n\/tournament\/de\.json\?v=9 .*Http failure during parsing/));
    expect(consoleWarn).toHaveBeenCalledWith(expect.stringMatching(/i18n\/account\/de\.json\?v=9 .*404 Not Found/));
    expect(consoleWarn).toHaveBeenCalledWith(expect.stringMatching(/i18n\/sync\/de\.json\?v=9 .*: 0 Unknown Error/));

    // A file is taken from the early ones once: a later load of the language asks the server.
    translate.resetLang('de');
    const again = firstValueFrom(translate.reloadLang('de'));
    answer(http, 'de', { 'i18n/shared/de.json?v=9': { 'COMMON-RELOAD': 'Nochmals laden' } });
    await again;
    expect(translate.instant('COMMON-RELOAD')).toBe('Nochmals laden');
  });

  it('fixes the framework locale from the stored language and the browser', () => {
    localStorage.setItem('pel-language', 'zz');
    setUp();
    expect(TestBed.inject(LOCALE_ID)).toBe('en-US');
  });
});

describe('DateService', () => {
  it('follows the interface language and never fails on bad input', async () => {
    const { translate, http } = setUp();
    const dates = TestBed.inject(DateService);
    const loaded = firstValueFrom(translate.use('de'));
    answer(http, 'de', {});
    await loaded;
    // The service asked for the same locale first, so it has taken it by the time this resolves.
    await loadDateLocale('de');
    expect(dates.locale().code).toBe('de');
    expect(dates.dateLocale()).toMatch(/^de(-|$)/);
    expect(dates.formatDate('d. MMMM yyyy', new Date(2026, 2, 1))).toBe('1. März 2026');
    expect(dates.format('')).toBe('');
    expect(dates.format('not a date', 'dateTime')).toBe('');
    expect(dates.format(new Date(2026, 2, 1))).toMatch(/2026/);
  });

  it('shows and reads the date fields in the interface language', async () => {
    const { translate, http } = setUp();
    const adapter = TestBed.inject(DateAdapter<Date>);
    const display = TestBed.inject(MAT_DATE_FORMATS).display.dateInput;
    const loaded = firstValueFrom(translate.use('de'));
    answer(http, 'de', {});
    await loaded;
    await loadDateLocale('de');
    TestBed.tick();
    expect(adapter.format(new Date(2026, 11, 16), display)).toBe('16.12.2026');
    expect(adapter.parse('16.12.2026', undefined)).toEqual(new Date(2026, 11, 16));
  });
});

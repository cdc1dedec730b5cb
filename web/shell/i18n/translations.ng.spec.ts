import { provideHttpClient } from '@angular/common/http';
import { HttpTestingController, provideHttpClientTesting } from '@angular/common/http/testing';
import { LOCALE_ID } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { TranslateService } from '@ngx-translate/core';
import { firstValueFrom } from 'rxjs';

import { AppConfigService } from '../config';
import { DateAdapter, MAT_DATE_FORMATS } from '@angular/material/core';

import { DateService } from './date.service';
import { provideLocaleDateAdapter } from './locale-date-adapter';
import { provideTranslations } from './provide-translations';

function setUp(sport = 'table_soccer') {
  TestBed.configureTestingModule({
    providers: [
      provideLocaleDateAdapter(),
      provideHttpClient(),
      provideHttpClientTesting(),
      provideTranslations(),
      { provide: AppConfigService, useValue: { getSport: () => sport, getBuildNumber: () => 9 } },
    ],
  });
  return { translate: TestBed.inject(TranslateService), http: TestBed.inject(HttpTestingController) };
}

/** Answers the eleven requests of a language: a dictionary per URL, a 404 page for the rest. */
function answer(http: HttpTestingController, language: string, files: Record<string, object>) {
  const requests = http.match((request) => request.url.includes(`/${language}.json?v=9`));
  expect(requests).toHaveLength(11);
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
    TestBed.tick();
    expect(adapter.format(new Date(2026, 11, 16), display)).toBe('16.12.2026');
    expect(adapter.parse('16.12.2026', undefined)).toEqual(new Date(2026, 11, 16));
  });
});

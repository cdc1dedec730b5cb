import { DestroyRef, inject, Injectable, signal } from '@angular/core';
import { takeUntilDestroyed } from '@angular/core/rxjs-interop';
import { TranslateService } from '@ngx-translate/core';
import { format as formatWithPattern, type Locale } from 'date-fns';

import { DateFormatterCache, DEFAULT_DATE_LOCALE, formatDuration, loadDateLocale, toValidDate, type DateInput, type DatePreset } from './date-format';
import { browserLanguages, pickLocale } from './locale';

/** The one place where dates and durations become text; follows the interface language. */
@Injectable({ providedIn: 'root' })
export class DateService {
  private readonly formatters = new DateFormatterCache();
  private readonly tag = signal('en-US');
  private readonly currentLocale = signal<Locale>(DEFAULT_DATE_LOCALE);
  /** The date-library locale of the tag; the previous one until its code has arrived. */
  readonly locale = this.currentLocale.asReadonly();
  /** The locale tag of the dates: the interface language, refined by a browser language of the same base. */
  readonly dateLocale = this.tag.asReadonly();

  constructor() {
    const translate = inject(TranslateService);
    this.setLocale(translate.getCurrentLang() ?? '');
    translate.onLangChange
      .pipe(takeUntilDestroyed(inject(DestroyRef)))
      .subscribe(({ lang }) => this.setLocale(lang));
  }

  setLocale(language: string): void {
    const tag = pickLocale(language, browserLanguages());
    this.tag.set(tag);
    void loadDateLocale(tag).then((locale) => {
      // A later language change may have overtaken this one's loading.
      if (this.tag() === tag) this.currentLocale.set(locale);
    });
  }

  /** Never throws: an empty or invalid value gives "". */
  format(value: DateInput, preset: DatePreset = 'date'): string {
    const date = toValidDate(value);
    return date ? this.formatters.get(this.tag(), preset).format(date) : '';
  }

  /** A date-library pattern, e.g. for file names. */
  formatDate(pattern: string, date: Date | number | string = new Date()): string {
    return formatWithPattern(new Date(date), pattern, { locale: this.currentLocale() });
  }

  /** In the units of the interface language. */
  formatDuration(ms: number): string {
    return formatDuration(ms, this.tag());
  }
}

import { effect, inject, Injectable, type Provider } from '@angular/core';
import { DateAdapter, NativeDateAdapter, provideNativeDateAdapter } from '@angular/material/core';
import { isValid, parse } from 'date-fns';

import { DateService } from './date.service';

/**
 * The date fields' adapter: shows and reads dates in the interface language's own short form
 * ("16.12.2026" in German), following a language change.
 */
@Injectable()
export class LocaleDateAdapter extends NativeDateAdapter {
  private readonly dates = inject(DateService);

  constructor() {
    super();
    effect(() => this.setLocale(this.dates.dateLocale()));
  }

  /** A date typed in the locale's short form; anything else as the browser reads it. */
  override parse(value: unknown, parseFormat?: unknown): Date | null {
    if (typeof value === 'string' && value.trim() !== '') {
      const parsed = parse(value.trim(), 'P', new Date(), { locale: this.dates.locale() });
      if (isValid(parsed)) return parsed;
    }
    return super.parse(value, parseFormat);
  }
}

export function provideLocaleDateAdapter(): Provider[] {
  return [provideNativeDateAdapter(), { provide: DateAdapter, useClass: LocaleDateAdapter }];
}

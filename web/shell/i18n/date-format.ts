import type { Locale } from 'date-fns';
import { da, de, enUS, es, fr, it, ja, nl, pl, pt, ru, zhCN } from 'date-fns/locale';

import { primarySubtag } from './locale';

export type DatePreset = 'date' | 'dateTime' | 'dateTimeSeconds' | 'time';

export type DateInput = Date | number | string | null | undefined;

const PRESETS: Readonly<Record<DatePreset, Intl.DateTimeFormatOptions>> = {
  date: { dateStyle: 'medium' },
  dateTime: { dateStyle: 'medium', timeStyle: 'short' },
  dateTimeSeconds: { dateStyle: 'medium', timeStyle: 'medium' },
  time: { timeStyle: 'short' },
};

const DATE_LOCALES: Readonly<Record<string, Locale>> = { da, de, en: enUS, es, fr, it, ja, nl, pl, pt, ru, zh: zhCN };

/** The date-library locale of a language tag, chosen by its primary subtag; en-US when none matches. */
export function dateLocaleFor(tag: string): Locale {
  const primary = primarySubtag(tag);
  return Object.prototype.hasOwnProperty.call(DATE_LOCALES, primary) ? DATE_LOCALES[primary]! : enUS;
}

/** The value as a date, or nothing when it is empty or no valid date. */
export function toValidDate(value: DateInput): Date | undefined {
  if (value === null || value === undefined || value === '') return undefined;
  const date = value instanceof Date ? value : new Date(value);
  return Number.isNaN(date.getTime()) ? undefined : date;
}

/** Formatters are costly to build, and a page only ever needs a handful: one per tag and preset, kept. */
export class DateFormatterCache {
  private readonly formatters = new Map<string, Intl.DateTimeFormat>();

  get(tag: string, preset: DatePreset): Intl.DateTimeFormat {
    const key = `${tag}|${preset}`;
    let formatter = this.formatters.get(key);
    if (!formatter) {
      formatter = createFormatter(tag, preset);
      this.formatters.set(key, formatter);
    }
    return formatter;
  }
}

/** A tag the platform rejects (a hand-edited stored language) falls back to en-US instead of failing. */
function createFormatter(tag: string, preset: DatePreset): Intl.DateTimeFormat {
  try {
    return new Intl.DateTimeFormat(tag, PRESETS[preset]);
  } catch {
    return new Intl.DateTimeFormat('en-US', PRESETS[preset]);
  }
}

/** Days, hours, minutes and seconds, e.g. "1m 05s"; the last part is padded to three characters. */
export function formatDuration(ms: number): string {
  const units: [number, string][] = [
    [Math.floor(ms / 86_400_000), 'd'],
    [Math.floor(ms / 3_600_000) % 24, 'h'],
    [Math.floor(ms / 60_000) % 60, 'm'],
    [Math.floor(ms / 1_000) % 60, 's'],
  ];
  const parts = units.filter(([value]) => value > 0).map(([value, unit]) => `${value}${unit}`);
  if (parts.length === 0) return '0s';
  parts[parts.length - 1] = parts[parts.length - 1]!.padStart(3, '0');
  return parts.join(' ');
}

import type { Locale } from 'date-fns';
import { enUS } from 'date-fns/locale/en-US';

import { primarySubtag } from './locale';

export type DatePreset = 'date' | 'dateTime' | 'dateTimeSeconds' | 'time';

export type DateInput = Date | number | string | null | undefined;

const PRESETS: Readonly<Record<DatePreset, Intl.DateTimeFormatOptions>> = {
  date: { dateStyle: 'medium' },
  dateTime: { dateStyle: 'medium', timeStyle: 'short' },
  dateTimeSeconds: { dateStyle: 'medium', timeStyle: 'medium' },
  time: { timeStyle: 'short' },
};

/** en-US is the date library's own default and always at hand; the others load when a language first needs them. */
export const DEFAULT_DATE_LOCALE = enUS;

const DATE_LOCALES: Readonly<Record<string, () => Promise<Locale>>> = {
  da: () => import('date-fns/locale/da').then((m) => m.da),
  de: () => import('date-fns/locale/de').then((m) => m.de),
  en: () => Promise.resolve(enUS),
  es: () => import('date-fns/locale/es').then((m) => m.es),
  fr: () => import('date-fns/locale/fr').then((m) => m.fr),
  it: () => import('date-fns/locale/it').then((m) => m.it),
  ja: () => import('date-fns/locale/ja').then((m) => m.ja),
  nl: () => import('date-fns/locale/nl').then((m) => m.nl),
  pl: () => import('date-fns/locale/pl').then((m) => m.pl),
  pt: () => import('date-fns/locale/pt').then((m) => m.pt),
  ru: () => import('date-fns/locale/ru').then((m) => m.ru),
  zh: () => import('date-fns/locale/zh-CN').then((m) => m.zhCN),
};
const loadedLocales = new Map<string, Promise<Locale>>();

/**
 * The date-library locale of a language tag, chosen by its primary subtag; en-US when none matches
 * or its code fails to load. Each locale is loaded once.
 */
export function loadDateLocale(tag: string): Promise<Locale> {
  const primary = primarySubtag(tag);
  if (!Object.hasOwn(DATE_LOCALES, primary)) return Promise.resolve(enUS);
  let locale = loadedLocales.get(primary);
  if (!locale) {
    locale = DATE_LOCALES[primary]!().catch(() => enUS);
    loadedLocales.set(primary, locale);
  }
  return locale;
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

/** The signs of days, hours, minutes and seconds, each written after its number. */
type DurationUnits = readonly [string, string, string, string];
const DURATION_UNITS: Record<string, DurationUnits> = {
  // German writes the units' own signs apart from the number ("m" would be metres).
  de: [' d', ' h', ' min', ' s'],
};
const DEFAULT_DURATION_UNITS: DurationUnits = ['d', 'h', 'm', 's'];

/**
 * Days, hours, minutes and seconds, e.g. "1m 05s" ("1 min 05 s" in German); the number of the last
 * part is padded to two digits.
 */
export function formatDuration(ms: number, language = 'en'): string {
  const units = DURATION_UNITS[language.split('-')[0]!] ?? DEFAULT_DURATION_UNITS;
  const values = [Math.floor(ms / 86_400_000), Math.floor(ms / 3_600_000) % 24, Math.floor(ms / 60_000) % 60, Math.floor(ms / 1_000) % 60];
  const parts = values.map((value, at) => ({ value, unit: units[at]! })).filter(({ value }) => value > 0);
  if (parts.length === 0) return `0${units[3]}`;
  return parts.map(({ value, unit }, at) => `${at === parts.length - 1 ? String(value).padStart(2, '0') : value}${unit}`).join(' ');
}

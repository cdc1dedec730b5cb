import { localeIdFactory, primarySubtag } from './locale';

type LocaleData = unknown[];

// English comes with the framework; each other language's data is fetched only for the window that shows it.
const LOCALE_DATA: Readonly<Record<string, () => Promise<{ default: LocaleData }>>> = {
  da: () => import('@angular/common/locales/da'),
  de: () => import('@angular/common/locales/de'),
  es: () => import('@angular/common/locales/es'),
  fr: () => import('@angular/common/locales/fr'),
  it: () => import('@angular/common/locales/it'),
  ja: () => import('@angular/common/locales/ja'),
  nl: () => import('@angular/common/locales/nl'),
  pt: () => import('@angular/common/locales/pt'),
  ru: () => import('@angular/common/locales/ru'),
  zh: () => import('@angular/common/locales/zh'),
};

/** The framework locale data a start registers before number and date pipes run. */
export interface StartLocaleData {
  id: string;
  data: LocaleData;
}

/**
 * The locale data of the locale the window starts with, which stays fixed: nothing for English.
 * Needs no framework, so the start can fetch it beside the framework's code.
 */
export async function loadStartLocaleData(localeId: string = localeIdFactory()): Promise<StartLocaleData | undefined> {
  const id = primarySubtag(localeId);
  const load = Object.hasOwn(LOCALE_DATA, id) ? LOCALE_DATA[id] : undefined;
  return load ? { id, data: (await load()).default } : undefined;
}

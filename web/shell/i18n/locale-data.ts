import { registerLocaleData } from '@angular/common';
import localeDa from '@angular/common/locales/da';
import localeDe from '@angular/common/locales/de';
import localeEn from '@angular/common/locales/en';
import localeEs from '@angular/common/locales/es';
import localeFr from '@angular/common/locales/fr';
import localeIt from '@angular/common/locales/it';
import localeJa from '@angular/common/locales/ja';
import localeNl from '@angular/common/locales/nl';
import localePt from '@angular/common/locales/pt';
import localeRu from '@angular/common/locales/ru';
import localeZh from '@angular/common/locales/zh';

import { LOCALE_DATA_LANGUAGES } from './locale';

const LOCALE_DATA: Readonly<Record<string, unknown[]>> = {
  da: localeDa,
  de: localeDe,
  en: localeEn,
  es: localeEs,
  fr: localeFr,
  it: localeIt,
  ja: localeJa,
  nl: localeNl,
  pt: localePt,
  ru: localeRu,
  zh: localeZh,
};

/** Number and date pipes need locale data; registered once when the main script runs. */
export function registerLocales(): void {
  for (const id of LOCALE_DATA_LANGUAGES) registerLocaleData(LOCALE_DATA[id]!, id);
}


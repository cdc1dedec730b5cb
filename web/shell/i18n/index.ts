export { DateService } from './date.service';
export { formatDuration, type DateInput, type DatePreset } from './date-format';
export {
  applyInitialLanguage,
  fallbackLanguage,
  followSettingsLanguage,
  initialLanguage,
  type LanguageSwitch,
} from './language';
export { browserLanguages, LANGUAGE_STORAGE_KEY, localeIdFactory, pickLocale } from './locale';
export { provideTranslations, TRANSLATE_LOADER_CONFIG } from './provide-translations';
export { TRANSLATION_NAMESPACES, translateLoaderConfigFactory, type TranslateLoaderConfig } from './translation-resources';

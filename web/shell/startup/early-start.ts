import { fetchTranslationsEarly, type EarlyTranslations } from '../i18n/early-translations';
import { loadStartLocaleData, type StartLocaleData } from '../i18n/locale-data';
import { PreFlight, type PreFlightResult } from './pre-flight';

export interface EarlyStart {
  documents: Promise<PreFlightResult>;
  /** Fetched once the documents are in; none when they failed. */
  translations: Promise<EarlyTranslations>;
  /** The framework locale data of the window's locale. */
  localeData: Promise<StartLocaleData | undefined>;
}

/**
 * What the start can do before the framework's code is in: the edition documents, then the
 * interface's texts, and the locale data. None needs the framework; the framework needs them all.
 */
export function startEarly(): EarlyStart {
  const documents = PreFlight();
  // PreFlight has logged a failure; the start reports it again when it waits for the documents.
  documents.catch(() => undefined);
  const translations = documents.then(
    ({ appConfig, buildInfo }) => fetchTranslationsEarly(appConfig, buildInfo.buildNumber),
    (): EarlyTranslations => new Map(),
  );
  const localeData = loadStartLocaleData();
  // The start reports a failure when it waits for the data.
  localeData.catch(() => undefined);
  return { documents, translations, localeData };
}

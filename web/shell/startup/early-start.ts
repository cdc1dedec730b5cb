import { fetchTranslationsEarly, type EarlyTranslations } from '../i18n/early-translations';
import { PreFlight, type PreFlightResult } from './pre-flight';

export interface EarlyStart {
  documents: Promise<PreFlightResult>;
  /** Fetched once the documents are in; none when they failed. */
  translations: Promise<EarlyTranslations>;
}

/**
 * What the start can do before the framework's code is in: the edition documents, then the
 * interface's texts. Neither needs the framework; the framework needs both.
 */
export function startEarly(): EarlyStart {
  const documents = PreFlight();
  // PreFlight has logged a failure; the start reports it again when it waits for the documents.
  documents.catch(() => undefined);
  const translations = documents.then(
    ({ appConfig, buildInfo }) => fetchTranslationsEarly(appConfig, buildInfo.buildNumber),
    (): EarlyTranslations => new Map(),
  );
  return { documents, translations };
}

import type { AppConfigService } from '../config';

/** The translation namespaces in merge order; a later file's key replaces an earlier one's. */
export const TRANSLATION_NAMESPACES = [
  'shared',
  'tournament-setup',
  'tournament-list',
  'check-in',
  'tournament',
  'player-db',
  'account',
  'display',
  'sync',
  'error-report',
] as const;

export interface TranslationResource {
  prefix: string;
  suffix: string;
  /** The loader reports nothing itself: its report is the bare error object (see provideTranslations). */
  optional: true;
}

export interface TranslateLoaderConfig {
  /** Requests go around the HTTP interceptors, so no access token is attached. */
  useHttpBackend: true;
  resources: TranslationResource[];
}

/** The eleven translation files of a language: the namespaces, then the sport's own wording. */
export function translateLoaderConfigFactory(appConfig: Pick<AppConfigService, 'getBuildNumber' | 'getSport'>): TranslateLoaderConfig {
  // The build number in the query keeps a new build from reading an old cached file.
  const suffix = `.json?v=${appConfig.getBuildNumber()}`;
  const prefixes = [
    ...TRANSLATION_NAMESPACES.map((namespace) => `i18n/${namespace}/`),
    `i18n/shared/sport-overrides/${appConfig.getSport()}/`,
  ];
  return { useHttpBackend: true, resources: prefixes.map((prefix) => ({ prefix, suffix, optional: true })) };
}

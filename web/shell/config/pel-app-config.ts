import type { ConfiguredColumn, FlatStageOptions, TournamentMode } from '../../modes/core';

/** A service address per environment; production is used unless the framework runs in development mode. */
export interface EnvironmentUrls {
  development: string;
  production: string;
}

export interface AppModeConfig {
  name: TournamentMode;
  /** Asset path relative to the site root. */
  icon: string;
  /** "modi-" and a palette colour name. */
  color: string;
  /** Exists for stages the system creates but is not offered for selection. */
  hidden?: boolean;
  supportsTriples?: boolean;
  supportsPreventByes?: boolean;
  standingsColumns: ConfiguredColumn[];
}

export interface ThemeImage {
  darkMode: string;
  lightMode: string;
  alt?: string;
  link?: string;
}

export interface ThemeConfig {
  favicon: string;
  colors: { primary: string; secondary: string; accentOnDark: string };
  images: Record<string, ThemeImage>;
}

export interface FeatureFlags {
  forcedLogin?: boolean;
  forceLoginGroups?: string[];
  syncEnabled?: boolean;
  hideDraw?: boolean;
  hideSets?: boolean;
  hideMultipleEncounters?: boolean;
  supportsTriplesEntryType?: boolean;
  publicResultPage?: boolean;
  calendarOnly?: boolean;
}

export type LanguageCode = 'en' | 'de' | 'nl' | 'it' | 'da';

export interface SupportedLanguage {
  code: LanguageCode;
  name: string;
}

export interface AwsConfig {
  /** `endpoint`: the user pool's address when it is not the public one of the region (the local services). */
  Auth: { region: string; identityPoolId: string; userPoolId: string; clientId: string; endpoint?: string };
}

/** Texts per language code. */
export type LocalizedText = Partial<Record<string, string>>;

export interface Organization {
  id: string;
  shortName: string;
  longName: string;
  group: string;
  logoImageId: string;
  playerDatabase: string;
  playerDatabaseType?: 'couchdb';
  joinDialog: { title: LocalizedText; description: LocalizedText; consentLabel?: LocalizedText; confirmLabel: LocalizedText };
  leaveDialog: { title: LocalizedText; description: LocalizedText; confirmLabel: LocalizedText };
}

export interface CalendarConfig {
  url: string;
  title: string;
  filter: string;
  headerLayout: 'logo-left-headline-center';
  headline: string;
}

/** The edition configuration document `pel-app-config.json`. */
export interface PelAppConfig {
  appName: string;
  sport: string;
  appNameShort: string;
  homepage: string;
  appUrl: string;
  liveUrl: string;
  calendarConfig?: CalendarConfig;
  modes: AppModeConfig[];
  defaultStageOptions: FlatStageOptions;
  theme: ThemeConfig;
  featureFlags: FeatureFlags;
  supportedLanguages?: SupportedLanguage[];
  privacyUrl?: LocalizedText;
  liveResultsUrl: string;
  /** Origins of the partner display servers by route name (`vbd`, `vbd-local`, `vbd-stage`); a deployment's setting. */
  partnerDisplayServers?: Partial<Record<string, string>>;
  backendUrl: EnvironmentUrls;
  socketUrl: EnvironmentUrls;
  registrationApiUrl?: EnvironmentUrls;
  couchDb?: EnvironmentUrls;
  awsConfig: AwsConfig;
  organizations?: Organization[];
}

/** The keys a document must have, in the order a missing-keys message lists them. */
export const REQUIRED_CONFIG_KEYS = [
  'appName',
  'sport',
  'appNameShort',
  'homepage',
  'appUrl',
  'liveUrl',
  'modes',
  'defaultStageOptions',
  'theme',
  'liveResultsUrl',
  'backendUrl',
  'socketUrl',
  'awsConfig',
  'featureFlags',
] as const satisfies readonly (keyof PelAppConfig)[];

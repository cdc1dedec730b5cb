import { defaultStageOptions, getAvailableColumns, type StageOptions, type StandingsConfig, type TournamentMode } from '../../modes/core';
import type { BuildInfo } from './build-info';
import type {
  AppModeConfig,
  AwsConfig,
  CalendarConfig,
  EnvironmentUrls,
  FeatureFlags,
  LocalizedText,
  Organization,
  PelAppConfig,
  SupportedLanguage,
  ThemeConfig,
  ThemeImage,
} from './pel-app-config';

/** Shown at sign-up when an edition names no privacy statement; set per deployment. */
export const DEFAULT_PRIVACY_URL = 'https://privacy.invalid/';

const FALLBACK_LANGUAGES: readonly SupportedLanguage[] = [{ code: 'en', name: 'English' }];

/** The one read-only view of the edition configuration; every read is synchronous and side-effect free. */
export class AppConfigService {
  constructor(
    private readonly config: PelAppConfig,
    private readonly buildInfo: BuildInfo,
    private readonly devMode: boolean,
  ) {}

  getAvailableModes(): AppModeConfig[] {
    return this.config.modes.filter((mode) => !mode.hidden);
  }

  getModeConfig(mode: string): AppModeConfig | undefined {
    return this.config.modes.find((candidate) => candidate.name === mode);
  }

  /** The default standings of a new stage: the edition's columns, else every column the mode offers. */
  getStandingsConfig(mode: TournamentMode | string): StandingsConfig {
    const columns =
      this.getModeConfig(mode)?.standingsColumns ??
      getAvailableColumns(mode, this.getDefaultStageOptions()).map(({ _id }) => ({ _id, sort: true, visible: true }));
    return { columns, direction: 'rtl', hidePaused: false, hideRemoved: true };
  }

  getDefaultStageOptions(): StageOptions {
    return defaultStageOptions(this.config.defaultStageOptions);
  }

  getTheme(): ThemeConfig {
    return this.config.theme;
  }

  getSport(): string {
    return this.config.sport;
  }

  getFeatureFlags(): FeatureFlags {
    return this.config.featureFlags;
  }

  getImage(id: string): ThemeImage | undefined {
    return this.config.theme.images?.[id];
  }

  getImageUrl(id: string, dark: boolean): string {
    const image = this.getImage(id);
    if (!image) throw new Error(`No image with id ${id} found`);
    const url = dark ? image.darkMode : image.lightMode;
    return url.replace('/shared-assets/0/', `/shared-assets/${this.buildInfo.buildNumber}/`);
  }

  getBackendUrl(): string {
    return this.forEnvironment(this.config.backendUrl);
  }

  getSocketUrl(): string {
    return this.forEnvironment(this.config.socketUrl);
  }

  getCouchDb(): string {
    if (!this.config.couchDb) throw new Error('The edition configuration has no couchDb address');
    return this.forEnvironment(this.config.couchDb);
  }

  getRegistrationApiUrl(): string | undefined {
    return this.config.registrationApiUrl ? this.forEnvironment(this.config.registrationApiUrl) : undefined;
  }

  getLiveResultsUrl(): string {
    return this.config.liveResultsUrl;
  }

  getPartnerDisplayServers(): Partial<Record<string, string>> {
    return this.config.partnerDisplayServers ?? {};
  }

  getAwsConfig(): AwsConfig {
    return this.config.awsConfig;
  }

  getOrganizations(): Organization[] {
    return this.config.organizations ?? [];
  }

  getSupportedLanguages(): SupportedLanguage[] {
    return this.config.supportedLanguages ?? [...FALLBACK_LANGUAGES];
  }

  getPrivacyUrl(language: string): string {
    return this.config.privacyUrl ? this.resolveLocalized(this.config.privacyUrl, language) : DEFAULT_PRIVACY_URL;
  }

  /** The text of the language, else English, else the first one, else "". */
  resolveLocalized(texts: LocalizedText, language: string): string {
    return texts[language] ?? texts['en'] ?? Object.values(texts)[0] ?? '';
  }

  /** The analytics platform is the web application itself, in the desktop build too. */
  getPlatform(): 'html' {
    return 'html';
  }

  isDevMode(): boolean {
    return this.devMode;
  }

  getAppName(): string {
    return this.config.appName;
  }

  getSimpleAppVersion(): string {
    return this.buildInfo.version;
  }

  getAppVersion(): string {
    return `${this.buildInfo.version}+${this.buildInfo.buildNumber}`;
  }

  getBuildTime(): string {
    return this.buildInfo.buildTime;
  }

  getBuildNumber(): number {
    return this.buildInfo.buildNumber;
  }

  getFavicon(): string {
    return this.config.theme.favicon;
  }

  getCalendarConfig(): CalendarConfig | undefined {
    return this.config.calendarConfig;
  }

  private forEnvironment(urls: EnvironmentUrls): string {
    return this.devMode ? urls.development : urls.production;
  }
}

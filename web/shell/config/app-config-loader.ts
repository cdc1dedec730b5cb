import { BUILD_INFO, type BuildInfo } from './build-info';
import { REQUIRED_CONFIG_KEYS, type PelAppConfig } from './pel-app-config';

/** Folder that holds the same documents as every build folder. */
const FALLBACK_BUILD = 0;

export type FetchText = (url: string) => Promise<{ text(): Promise<string> }>;

/** Finds, checks and completes the edition configuration before the framework starts. */
export class AppConfigLoader {
  static configUrl(editionKey: string, buildNumber: number): string {
    return `/shared-assets/${buildNumber}/app-configurations/${editionKey}/pel-app-config.json`;
  }

  /** The build folder's document, else folder 0's; asset paths always point into the build folder. */
  static async load(editionKey: string, buildNumber: number, fetchFn: FetchText = (url) => globalThis.fetch(url)): Promise<PelAppConfig> {
    try {
      return await AppConfigLoader.loadFrom(editionKey, buildNumber, buildNumber, fetchFn);
    } catch {
      return AppConfigLoader.loadFrom(editionKey, FALLBACK_BUILD, buildNumber, fetchFn);
    }
  }

  static loadBuildInfo(): BuildInfo {
    return { ...BUILD_INFO };
  }

  /** Only presence is checked: a key with the value null passes. */
  static validateConfig(document: unknown): true {
    const record = (typeof document === 'object' && document !== null ? document : {}) as Record<string, unknown>;
    const missing = REQUIRED_CONFIG_KEYS.filter((key) => !(key in record));
    if (missing.length > 0) throw new Error('Missing properties in config: ' + missing.join(', '));
    return true;
  }

  /** Documents store "shared-assets/0/…" paths; they are moved into the running build's folder. */
  static extendConfig(document: PelAppConfig, buildNumber: number): PelAppConfig {
    const prefix = `/shared-assets/${buildNumber}`;
    const rewrite = (path: string): string => (typeof path === 'string' ? path.replace('shared-assets/0', prefix) : path);
    const theme = document.theme;
    if (theme) {
      theme.favicon = rewrite(theme.favicon);
      for (const image of Object.values(theme.images ?? {})) {
        image.darkMode = rewrite(image.darkMode);
        image.lightMode = rewrite(image.lightMode);
      }
    }
    return document;
  }

  private static async loadFrom(
    editionKey: string,
    folder: number,
    buildNumber: number,
    fetchFn: FetchText,
  ): Promise<PelAppConfig> {
    const response = await fetchFn(AppConfigLoader.configUrl(editionKey, folder));
    const document: unknown = JSON.parse(await response.text());
    AppConfigLoader.validateConfig(document);
    return AppConfigLoader.extendConfig(document as PelAppConfig, buildNumber);
  }
}

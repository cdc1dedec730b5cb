import { Injectable, InjectionToken, NgModule, inject, type ModuleWithProviders } from '@angular/core';

import type { FetchText } from '../config';

/** The edition's display configuration: screens with their widget grids, themes and attachments. */
export interface PelDisplayConfig {
  _id: string;
  screens: unknown[];
  themes: unknown[];
  _attachments: Record<string, unknown>;
  [member: string]: unknown;
}

export const PEL_DISPLAY_CONFIG = new InjectionToken<PelDisplayConfig>('PEL_DISPLAY_CONFIG');

const REQUIRED_KEYS = ['_id', 'screens', 'themes', '_attachments'] as const;
/** Folder that holds the same documents as every build folder. */
const FALLBACK_BUILD = 0;

/** Holds the display configuration loaded at start. */
@Injectable()
export class DisplayConfigService {
  private readonly config = inject(PEL_DISPLAY_CONFIG);

  static configUrl(editionKey: string, buildNumber: number): string {
    return `/shared-assets/${buildNumber}/app-configurations/${editionKey}/pel-display-config.json`;
  }

  /** The build folder's document, else folder 0's; the second failure is the one reported. */
  static async load(
    editionKey: string,
    buildNumber: number,
    fetchFn: FetchText = (url) => globalThis.fetch(url),
  ): Promise<PelDisplayConfig> {
    try {
      return await DisplayConfigService.loadFrom(DisplayConfigService.configUrl(editionKey, buildNumber), fetchFn);
    } catch {
      return DisplayConfigService.loadFrom(DisplayConfigService.configUrl(editionKey, FALLBACK_BUILD), fetchFn);
    }
  }

  getDisplayConfig(): PelDisplayConfig {
    return this.config;
  }

  private static async loadFrom(url: string, fetchFn: FetchText): Promise<PelDisplayConfig> {
    const document: unknown = JSON.parse(await (await fetchFn(url)).text());
    const record = (typeof document === 'object' && document !== null ? document : {}) as Record<string, unknown>;
    const missing = REQUIRED_KEYS.filter((key) => !(key in record));
    if (missing.length > 0) throw new Error('Missing properties in config: ' + missing.join(', '));
    return record as PelDisplayConfig;
  }
}

/** Provides the loaded display configuration and the service that holds it. */
@NgModule()
export class DisplayConfigModule {
  static forRoot(config: PelDisplayConfig): ModuleWithProviders<DisplayConfigModule> {
    return {
      ngModule: DisplayConfigModule,
      providers: [{ provide: PEL_DISPLAY_CONFIG, useValue: config }, DisplayConfigService],
    };
  }
}

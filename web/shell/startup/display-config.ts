import { Injectable, InjectionToken, NgModule, inject, type ModuleWithProviders } from '@angular/core';

import { validateDisplayConfig, type PelDisplayConfig } from '../../display/config';
import type { FetchText } from '../config';

export type { PelDisplayConfig };

export const PEL_DISPLAY_CONFIG = new InjectionToken<PelDisplayConfig>('PEL_DISPLAY_CONFIG');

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

  validateConfig(document: unknown): document is PelDisplayConfig {
    return validateDisplayConfig(document);
  }

  private static async loadFrom(url: string, fetchFn: FetchText): Promise<PelDisplayConfig> {
    const document: unknown = JSON.parse(await (await fetchFn(url)).text());
    validateDisplayConfig(document); // throws with the missing members
    return document as PelDisplayConfig;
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

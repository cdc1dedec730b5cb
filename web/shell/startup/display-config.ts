import { Injectable, InjectionToken, NgModule, inject, type ModuleWithProviders } from '@angular/core';

import { validateDisplayConfig, type PelDisplayConfig } from '../../display/config';
import type { FetchText } from '../config';
import { displayConfigUrl, loadDisplayConfig } from './display-config-loader';

export type { PelDisplayConfig };

export const PEL_DISPLAY_CONFIG = new InjectionToken<PelDisplayConfig>('PEL_DISPLAY_CONFIG');

/** Holds the display configuration loaded at start. */
@Injectable()
export class DisplayConfigService {
  private readonly config = inject(PEL_DISPLAY_CONFIG);

  static configUrl(editionKey: string, buildNumber: number): string {
    return displayConfigUrl(editionKey, buildNumber);
  }

  /** The build folder's document, else folder 0's; the second failure is the one reported. */
  static load(editionKey: string, buildNumber: number, fetchFn?: FetchText): Promise<PelDisplayConfig> {
    return loadDisplayConfig(editionKey, buildNumber, fetchFn);
  }

  getDisplayConfig(): PelDisplayConfig {
    return this.config;
  }

  validateConfig(document: unknown): document is PelDisplayConfig {
    return validateDisplayConfig(document);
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

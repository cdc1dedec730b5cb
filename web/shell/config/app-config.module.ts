import { InjectionToken, isDevMode, NgModule, type ModuleWithProviders } from '@angular/core';

import { AppConfigService } from './app-config.service';
import type { BuildInfo } from './build-info';
import type { PelAppConfig } from './pel-app-config';

export const PEL_APP_CONFIG = new InjectionToken<PelAppConfig>('PEL_APP_CONFIG');
export const PEL_BUILD_INFO = new InjectionToken<BuildInfo>('PEL_BUILD_INFO');

/** Provides the loaded edition configuration and the service that reads it. */
@NgModule()
export class AppConfigModule {
  static forRoot(config: PelAppConfig, buildInfo: BuildInfo): ModuleWithProviders<AppConfigModule> {
    return {
      ngModule: AppConfigModule,
      providers: [
        { provide: PEL_APP_CONFIG, useValue: config },
        { provide: PEL_BUILD_INFO, useValue: buildInfo },
        {
          provide: AppConfigService,
          useFactory: (document: PelAppConfig, build: BuildInfo) => new AppConfigService(document, build, isDevMode()),
          deps: [PEL_APP_CONFIG, PEL_BUILD_INFO],
        },
      ],
    };
  }
}

// Imports only what needs no framework: the entry runs this while the framework's code still loads.
import { AppConfigLoader } from '../config/app-config-loader';
import type { BuildInfo } from '../config/build-info';
import type { PelAppConfig } from '../config/pel-app-config';
import { SportService } from '../config/sport.service';
import { Logger } from '../logging/logger';
import type { PelDisplayConfig } from '../../display/config/display-config';
import { loadDisplayConfig } from './display-config-loader';
import { updateDocumentHead } from './document-head';

export interface PreFlightResult {
  appConfig: PelAppConfig;
  displayConfig: PelDisplayConfig;
  buildInfo: BuildInfo;
}

/** Everything the framework needs before it starts: both edition documents and the document head. */
export async function PreFlight(): Promise<PreFlightResult> {
  const editionKey = SportService.value();
  try {
    const buildInfo = AppConfigLoader.loadBuildInfo();
    const [appConfig, displayConfig] = await Promise.all([
      AppConfigLoader.load(editionKey, buildInfo.buildNumber),
      loadDisplayConfig(editionKey, buildInfo.buildNumber),
    ]);
    updateDocumentHead(appConfig);
    return { appConfig, displayConfig, buildInfo };
  } catch (error) {
    Logger.get('PreFlight').error(`Error loading config for ${editionKey}`, error);
    throw error;
  }
}

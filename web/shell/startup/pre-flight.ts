import { AppConfigLoader, SportService, type BuildInfo, type PelAppConfig } from '../config';
import { Logger } from '../logging';
import { DisplayConfigService, type PelDisplayConfig } from './display-config';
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
      DisplayConfigService.load(editionKey, buildInfo.buildNumber),
    ]);
    updateDocumentHead(appConfig);
    return { appConfig, displayConfig, buildInfo };
  } catch (error) {
    Logger.get('PreFlight').error(`Error loading config for ${editionKey}`, error);
    throw error;
  }
}

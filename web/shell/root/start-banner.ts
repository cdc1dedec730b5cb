import type { AppConfigService } from '../config';

export interface StartFacts {
  sport: string;
  backendUrl: string;
  couchDbUrl: string;
}

/** The lines logged once the log database is attached; feature flags in the document's order. */
export function startBanner(appConfig: AppConfigService, facts: StartFacts): string {
  const rule = '='.repeat(25);
  return [
    '',
    rule,
    `${appConfig.getAppName()} Started!`,
    rule,
    `Version: ${appConfig.getAppVersion()}`,
    `Build Time: ${appConfig.getBuildTime()}`,
    `Dev Mode: ${appConfig.isDevMode()}`,
    `Sport: ${facts.sport}`,
    `Platform: ${appConfig.getPlatform()}`,
    `Backend URL: ${facts.backendUrl}`,
    `CouchDB URL: ${facts.couchDbUrl}`,
    `Live Page: ${appConfig.getLiveResultsUrl()}`,
    'Feature Flags:',
    ...Object.entries(appConfig.getFeatureFlags()).map(([name, value]) => `  ${name}: ${String(value)}`),
  ].join('\n');
}

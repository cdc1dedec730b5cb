import type { AppConfigService } from '../config';
import { translateLoaderConfigFactory } from './translation-resources';

function appConfig(sport: string, buildNumber: number): AppConfigService {
  return { getSport: () => sport, getBuildNumber: () => buildNumber } as AppConfigService;
}

describe('translateLoaderConfigFactory', () => {
  it('names the ten namespaces in merge order, then the sport override, all with the build query', () => {
    const config = translateLoaderConfigFactory(appConfig('petanque', 9));
    expect(config.useHttpBackend).toBe(true);
    expect(config.resources.map((resource) => resource.prefix)).toEqual([
      'i18n/shared/',
      'i18n/tournament-setup/',
      'i18n/tournament-list/',
      'i18n/check-in/',
      'i18n/tournament/',
      'i18n/player-db/',
      'i18n/account/',
      'i18n/display/',
      'i18n/sync/',
      'i18n/error-report/',
      'i18n/shared/sport-overrides/petanque/',
    ]);
    expect(new Set(config.resources.map((resource) => resource.suffix))).toEqual(new Set(['.json?v=9']));
  });
});

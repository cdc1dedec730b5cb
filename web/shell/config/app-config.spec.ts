import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';

import { describe, expect, it } from 'vitest';

import { isTournamentMode } from '../../modes/core';
import { STANDINGS_COLUMN_IDS } from '../../management/standings/standings-columns';
import { AppConfigLoader, type FetchText } from './app-config-loader';
import { AppConfigService, DEFAULT_PRIVACY_URL } from './app-config.service';
import { BUILD_INFO } from './build-info';
import type { PelAppConfig } from './pel-app-config';

const EDITIONS = ['petanque', 'table_soccer', 'gnvb'] as const;

function shipped(edition: string): PelAppConfig {
  const path = resolve(__dirname, `../../../assets/shared-assets/0/app-configurations/${edition}/pel-app-config.json`);
  return JSON.parse(readFileSync(path, 'utf8')) as PelAppConfig;
}

/** A fetch that answers from a table of bodies; other paths get the host's index page. */
function fetchFrom(bodies: Record<string, unknown>): FetchText & { urls: string[] } {
  const urls: string[] = [];
  const fetchFn = async (url: string) => {
    urls.push(url);
    const body = bodies[url];
    return { text: async () => (body === undefined ? '<!doctype html><html></html>' : JSON.stringify(body)) };
  };
  return Object.assign(fetchFn, { urls });
}

function service(edition: string, devMode = false): AppConfigService {
  return new AppConfigService(AppConfigLoader.extendConfig(shipped(edition), 9), BUILD_INFO, devMode);
}

function without(document: PelAppConfig, ...keys: (keyof PelAppConfig)[]): Partial<PelAppConfig> {
  const copy: Partial<PelAppConfig> = { ...document };
  for (const key of keys) delete copy[key];
  return copy;
}

describe('AppConfigLoader', () => {
  const build9 = AppConfigLoader.configUrl('petanque', 9);
  const build0 = AppConfigLoader.configUrl('petanque', 0);

  it('falls back to folder 0 when the build folder has no document and still points assets at the build', async () => {
    const fetchFn = fetchFrom({ [build0]: shipped('petanque') });
    const config = await AppConfigLoader.load('petanque', 9, fetchFn);
    expect(fetchFn.urls).toEqual([build9, build0]);
    expect(config.theme.favicon).toBe('/shared-assets/9/app-configurations/petanque/img/favicon/favicon-32x32.png');
  });

  it('replaces an incomplete build document by folder 0 and reports the fallback\'s missing keys in list order', async () => {
    const fetchFn = fetchFrom({
      [build9]: without(shipped('petanque'), 'featureFlags'),
      [build0]: without(shipped('petanque'), 'featureFlags', 'awsConfig'),
    });
    await expect(AppConfigLoader.load('petanque', 9, fetchFn)).rejects.toThrow(
      new Error('Missing properties in config: awsConfig, featureFlags'),
    );
  });

  it('uses the build folder document when it is valid', async () => {
    const fetchFn = fetchFrom({ [build9]: shipped('petanque') });
    await AppConfigLoader.load('petanque', 9, fetchFn);
    expect(fetchFn.urls).toEqual([build9]);
  });

  it('checks presence only: a key with the value null passes', () => {
    expect(AppConfigLoader.validateConfig({ ...shipped('gnvb'), featureFlags: null })).toBe(true);
    expect(() => AppConfigLoader.validateConfig(null)).toThrow(/^Missing properties in config: appName, sport, /);
  });

  it('rewrites the favicon and theme images but leaves mode icons and outside logos alone', () => {
    const config = AppConfigLoader.extendConfig(shipped('petanque'), 9);
    expect(config.theme.images['logoLarge']!.darkMode).toMatch(/^\/shared-assets\/9\/app-configurations\/petanque\//);
    expect(config.theme.images['wlmca']!.darkMode).toMatch(/^\/img\/external-logos\//);
    expect(config.modes.find((m) => m.name === 'monster_dyp')!.icon).toBe(
      'shared-assets/0/app-configurations/petanque/img/modes/monster_dyp.svg',
    );
  });
});

describe('shipped edition documents', () => {
  it.each(EDITIONS)('%s passes validation and offers only known columns', (edition) => {
    const document = shipped(edition);
    expect(AppConfigLoader.validateConfig(document)).toBe(true);
    expect(document.couchDb).toBeDefined();
    expect(document.theme.images['logoLarge']).toBeDefined();
    for (const color of Object.values(document.theme.colors)) expect(color).toMatch(/^#[0-9a-fA-F]{6}$/);
    for (const organization of document.organizations ?? []) {
      expect(organization.playerDatabase).toBe(`playerdb-${document.sport}-${organization.id}`);
      expect(organization.logoImageId).toBe(organization.id);
    }
    const known: readonly string[] = STANDINGS_COLUMN_IDS;
    for (const mode of document.modes) {
      expect(isTournamentMode(mode.name)).toBe(true);
      for (const column of mode.standingsColumns) expect(known).toContain(column._id);
    }
  });

  it('points every outside address nowhere real', () => {
    for (const edition of EDITIONS) {
      const hosts = JSON.stringify(shipped(edition)).match(/[a-z]+:\/\/[^/"]+/g) ?? [];
      for (const host of hosts) expect(host).toMatch(/(\.invalid|127\.0\.0\.1(:\d+)?)$/);
    }
  });

  it('keeps the sport of gnvb at table_soccer', () => {
    expect(service('gnvb').getSport()).toBe('table_soccer');
  });
});

describe('AppConfigService', () => {
  it('offers nine petanque modes and still finds the hidden ones', () => {
    const config = service('petanque');
    expect(config.getAvailableModes()).toHaveLength(9);
    expect(config.getModeConfig('direct_playoffs')?.hidden).toBe(true);
    expect(config.getModeConfig('lord_have_mercy')?.hidden).toBe(true);
  });

  it('gives the configured petanque swiss columns with bh2 hidden', () => {
    const standings = service('petanque').getStandingsConfig('swiss');
    expect(standings.columns.map((c) => c._id)).toEqual(['matchesWon', 'bh1', 'bh2', 'goalsDiff', 'matches']);
    expect(standings.columns[2]).toEqual({ _id: 'bh2', sort: true, visible: false });
    expect(standings).toMatchObject({ direction: 'rtl', hidePaused: false, hideRemoved: true });
  });

  it('builds every offered column for a mode the edition does not configure', () => {
    const columns = service('table_soccer').getStandingsConfig('poules').columns;
    expect(columns.map((c) => c._id)).toEqual([
      'rank', 'result', 'prelimResult', 'lastRound', 'pointsPerMatch', 'points', 'bh1', 'bh2', 'averageBh1',
      'averageBh2', 'sb', 'goalsDiff', 'goalsIn', 'goals', 'matches', 'matchesDiff', 'matchesDraw', 'matchesLost',
      'matchesWon', 'encounterDraw',
    ]);
    expect(columns.every((c) => c.sort && c.visible)).toBe(true);
  });

  it('completes the default stage options with the engine defaults', () => {
    const options = service('petanque').getDefaultStageOptions();
    expect(options).toMatchObject({ pointsForWin: 1, pointsForDraw: 0, byeRating: true, pairingStyle: 'dutch', courtsPerMatch: 1 });
    expect(options.matchConfigurations).toEqual([
      { name: 'Default', draw: false, numPoints: 13, numSets: 1, twoAhead: false, quickEntry: false },
    ]);
  });

  it('resolves localized texts and privacy addresses', () => {
    const config = service('table_soccer');
    expect(config.getPrivacyUrl('nl')).toBe(shipped('table_soccer').privacyUrl!['en']);
    expect(service('petanque').getPrivacyUrl('de')).toBe(DEFAULT_PRIVACY_URL);
    expect(config.resolveLocalized({}, 'de')).toBe('');
    expect(config.resolveLocalized({ it: 'ciao' }, 'de')).toBe('ciao');
    expect(config.resolveLocalized({ it: 'ciao', en: 'hi' }, 'de')).toBe('hi');
  });

  it('reads images, addresses and build facts', () => {
    const config = service('petanque');
    expect(config.getImageUrl('logoLarge', true)).toMatch(/^\/shared-assets\/9\/.*-dark\.svg$/);
    expect(() => config.getImageUrl('nope', false)).toThrow('No image with id nope found');
    expect(config.getBackendUrl()).toBe('http://127.0.0.1:47311/v1');
    const split = { ...shipped('petanque'), backendUrl: { development: 'http://127.0.0.1:3000/v1', production: 'http://127.0.0.1:47311/v1' } };
    expect(new AppConfigService(split, BUILD_INFO, true).getBackendUrl()).toBe('http://127.0.0.1:3000/v1');
    expect(config.getAppVersion()).toBe('3.0.0+9');
    expect(config.getPlatform()).toBe('html');
    expect(new AppConfigService({ ...shipped('petanque'), supportedLanguages: undefined }, BUILD_INFO, false).getSupportedLanguages()).toEqual([
      { code: 'en', name: 'English' },
    ]);
  });
});

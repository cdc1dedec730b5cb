import { AppConfigService } from '../../shell/config';
import { BUILD_INFO } from '../../shell/config/build-info';
import type { FeatureFlags, PelAppConfig } from '../../shell/config/pel-app-config';

/** An edition configuration with the modes the setup pages offer, for component tests. */
export function testAppConfig(featureFlags: FeatureFlags = {}): AppConfigService {
  const modes = ['swiss', 'rounds', 'round_robin', 'poules', 'snake_draw', 'monster_dyp', 'elimination'].map((name) => ({
    name,
    icon: `shared-assets/img/modes/${name}.svg`,
    color: 'modi-red',
    standingsColumns: [{ _id: 'matchesWon', sort: true, visible: true }],
  }));
  // Loopback addresses nobody listens on: the tests' saves try to sync and fail quietly.
  const unreachable = { development: 'http://127.0.0.1:9/v1', production: 'http://127.0.0.1:9/v1' };
  const config = { modes, defaultStageOptions: {}, featureFlags, backendUrl: unreachable, socketUrl: unreachable };
  return new AppConfigService(config as unknown as PelAppConfig, BUILD_INFO, false);
}

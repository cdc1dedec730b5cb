export { AppConfigLoader, type FetchText } from './app-config-loader';
export { AppConfigService, DEFAULT_PRIVACY_URL } from './app-config.service';
export { BUILD_INFO, type BuildInfo } from './build-info';
export { buildEnvironment, type BuildEnvironment } from './build-environment';
export * from './pel-app-config';
export { SportService, type DesktopShell } from './sport.service';

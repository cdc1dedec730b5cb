export * from './widget-definition';
export * from './widget-definitions';
export * from './widget-registry';
export * from './resolve-widget-config';

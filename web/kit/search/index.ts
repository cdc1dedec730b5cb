export * from './simple-player';
export * from './search-item';
export * from './search-index';
export * from './search-source';
export * from './search-rows';
export * from './search-model';
export * from './search-keys';
export * from './player-db-source';

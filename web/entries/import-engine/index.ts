export * from './import-types';
export * from './import-decoding';
export * from './csv-table';
export * from './column-mapping';
export * from './import-rows';
export * from './player-linking';
export * from './import-units';
export * from './import-file-check';

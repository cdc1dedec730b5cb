export * from './stage-manager';

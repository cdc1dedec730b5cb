export * from './group-manager';

export * from './court-manager';

export * from './tournament-engine';
export * from './standalone-engine';

export * from './tournament-engine';

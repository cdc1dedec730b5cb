export * from './tournament-statistics';

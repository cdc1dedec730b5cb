export * from './swiss-fairness-service';
export * from './tournament-statistics';

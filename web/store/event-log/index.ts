export * from './tournament-meta';
export * from './tournament-db-service';

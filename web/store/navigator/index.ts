export * from './database-dump';
export * from './tournament-export-service';
export * from './tournament-navigator';

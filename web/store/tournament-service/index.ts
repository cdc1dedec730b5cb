export * from './tournament-service-ports';
export * from './tournament-loader';
export * from './tournament-service';

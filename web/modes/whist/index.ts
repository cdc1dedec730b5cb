export * from './whist-mode';
export * from './whist-schedule';
export * from './whist-service';

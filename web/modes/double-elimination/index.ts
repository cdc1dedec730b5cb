export * from './double-elimination-bracket';
export * from './double-elimination-mode';

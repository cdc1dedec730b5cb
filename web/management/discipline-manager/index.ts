export * from './discipline-manager';

export * from './seed-builder';

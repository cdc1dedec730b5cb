export * from './evaluation';
export * from './seeding';
export * from './standings';

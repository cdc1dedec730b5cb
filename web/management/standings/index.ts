export * from './places';
export * from './standings-aggregates';
export * from './standings-calculator';
export * from './standings-columns';
export * from './standings-row';
export * from './standings-sort';

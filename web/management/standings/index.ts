export * from './places';
export * from './standings-aggregates';
export * from './tie-breaks';
export * from './standings-calculator';
export * from './standings-row';
export * from './standings-sort';

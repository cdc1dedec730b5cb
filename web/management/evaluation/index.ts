export * from './match-evaluation';
export * from './match-sides';
export * from './result-validation';
export * from './result-values';
export * from './standings-stats';

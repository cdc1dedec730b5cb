export * from './round-robin-draw';
export * from './round-robin-mode';
export * from './round-robin-schedule';

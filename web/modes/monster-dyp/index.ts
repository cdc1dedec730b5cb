export * from './draw-table';
export * from './monster-dyp-draw';
export * from './monster-dyp-mode';
export * from './monster-late-check-in';
export * from './monster-pre-draw';
export * from './team-split';

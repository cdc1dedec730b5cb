export * from './counter-map';
export * from './draw-rating';
export * from './match-history';
export * from './pair-matrix';

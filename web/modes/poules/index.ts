export * from './poule-bracket';
export * from './poules-modes';
export * from './poules-service';
export * from './snake-draw-service';

export * from './direct-playoffs-seeding';
export * from './elimination-modes';
export * from './elimination-seeding';
export * from './fixed-bracket-mode';
export * from './lord-have-mercy-service';
export * from './separation-order';
export * from './single-elimination-bracket';

export * from './last-one-standing-draw';
export * from './last-one-standing-mode';
export * from './last-one-standing-team-draw';
export * from './permute-iterator';

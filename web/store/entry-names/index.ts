export * from './entry-name-service';
export { LiveValue } from './live-value';
export { parsePlayerName, SURNAME_PARTICLES, type PlayerName } from './parse-player-name';

/** The ids of the user store's documents; every edition but table soccer puts its sport key in front. */
export interface UserDocumentIds {
  settings: string;
  displayConfig: string;
  playerPrefix: string;
  unknownPlayersPrefix: string;
}

export function userDocumentIds(sport: string): UserDocumentIds {
  const prefix = sport === 'table_soccer' ? '' : `${sport}-`;
  return {
    settings: `${prefix}pel-user-settings`,
    displayConfig: `${prefix}pel-display-config`,
    playerPrefix: `${prefix}player-`,
    unknownPlayersPrefix: `${prefix}unknown-players-`,
  };
}

const PLAYER_ID_CHARACTERS = '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ';

/** A candidate player id: the prefix and four random characters; the store checks it is free. */
export function randomPlayerId(playerPrefix: string, random: () => number = Math.random): string {
  let suffix = '';
  for (let i = 0; i < 4; i++) suffix += PLAYER_ID_CHARACTERS[Math.floor(random() * PLAYER_ID_CHARACTERS.length)];
  return playerPrefix + suffix;
}

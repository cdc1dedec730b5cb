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
/**
 * Sixteen characters (about 82 bits): ids are drawn on every device independently and checked
 * only against the local copy, so they must not meet by chance. Older four-character ids stay valid.
 */
export const PLAYER_ID_LENGTH = 16;

/** A candidate player id: the prefix and random characters from a strong source; the store checks it is free. */
export function randomPlayerId(playerPrefix: string): string {
  const characters: string[] = [];
  const limit = 256 - (256 % PLAYER_ID_CHARACTERS.length);
  while (characters.length < PLAYER_ID_LENGTH) {
    for (const byte of globalThis.crypto.getRandomValues(new Uint8Array(PLAYER_ID_LENGTH))) {
      // Bytes above the last whole multiple of 36 are dropped, so every character is equally likely.
      if (byte < limit && characters.length < PLAYER_ID_LENGTH) characters.push(PLAYER_ID_CHARACTERS[byte % PLAYER_ID_CHARACTERS.length]!);
    }
  }
  return playerPrefix + characters.join('');
}

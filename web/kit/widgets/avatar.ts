import { bottts } from '@dicebear/collection';
import { createAvatar } from '@dicebear/core';

/** The palette's first eight colours and a dark red. */
export const AVATAR_BACKGROUNDS = ['ffa11b', 'e53834', 'fe5721', '00b8d4', '28a59a', '8ebb5d', '43a4f5', '9c27b0', 'b00020'];

/** The same robot for the same seed, drawn here without any download. */
export function avatarDataUri(seed: string): string {
  return createAvatar(bottts, { seed, scale: 85, backgroundColor: AVATAR_BACKGROUNDS }).toDataUri();
}

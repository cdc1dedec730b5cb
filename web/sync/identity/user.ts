/** The signed-in user. Never holds a password. */
export interface User {
  _id: string;
  username: string;
  email: string;
  groups: string[];
  admin: boolean;
  gnvb: boolean;
  yrd: boolean;
  playerDatabases: string[];
}

export const USER_STORAGE_KEY = 'pel_user';
export const USER_ID_OVERRIDE_KEY = 'pel_user_id_override';

/** The user record from the session's parts; flags and player databases follow from the groups. */
export function buildUser(parts: { sub: string; username: string; email: string; groups: readonly string[] }): User {
  const groups = [...parts.groups];
  return {
    _id: parts.sub,
    username: parts.username,
    email: parts.email,
    groups,
    admin: groups.includes('admin'),
    gnvb: groups.includes('gnvb'),
    yrd: groups.includes('yrd'),
    playerDatabases: groups.filter((group) => group.startsWith('playerdb-')),
  };
}

/**
 * The stored form of the record the application works under. Under an administrator's override `_id` is
 * the chosen id and `ownId` the administrator's own: a later session without the override mark must
 * not take the other user's data for the administrator's.
 */
export type StoredUser = User & { ownId?: string };

export const storedUserText = (user: User, { ownId }: { ownId?: string }): string =>
  JSON.stringify(ownId ? ({ ...user, ownId } satisfies StoredUser) : user);

/**
 * The stored record read back as the signed-in person's own (an override undone): flags coerced to
 * booleans, the rest as stored; nothing for a broken text.
 */
export function parseStoredUser(text: string | null): User | undefined {
  if (!text) return undefined;
  try {
    const stored = JSON.parse(text) as Partial<StoredUser> | null;
    if (!stored || typeof stored !== 'object' || !stored._id) return undefined;
    const { ownId, ...user } = stored as StoredUser;
    return {
      ...user,
      _id: typeof ownId === 'string' && ownId ? ownId : user._id,
      admin: Boolean(stored.admin),
      gnvb: Boolean(stored.gnvb),
      yrd: Boolean(stored.yrd),
    };
  } catch {
    return undefined;
  }
}

/** One record of a read-only federation player database. */
export interface DBPlayer {
  _id: string;
  source: string;
  firstName: string;
  lastName: string;
  chineseName?: string;
  birthYear?: number | string;
  categories: string[];
  nationalLicence?: string;
  nationalId?: string;
  internationalId?: string;
  clubMemberships?: { club?: string; association?: string; clubCity?: string }[];
}

export const DBPlayer = {
  /** A record of a federation database: it carries a `source` other than `local`. */
  isExternalDBPlayer(value: unknown): value is DBPlayer {
    if (typeof value !== 'object' || value === null) return false;
    const source = (value as { source?: unknown }).source;
    return source !== undefined && source !== 'local';
  },
} as const;

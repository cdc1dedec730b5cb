/** Entry ids are opaque texts: a player's id, a team name's id or a team key. */
export type EntryId = string;

export const DISCIPLINE_ENTRY_TYPES = ['single', 'byp', 'team_name', 'dyp', 'monster_dyp'] as const;

export type DisciplineEntryType = (typeof DISCIPLINE_ENTRY_TYPES)[number];

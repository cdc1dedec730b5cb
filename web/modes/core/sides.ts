import type { EntryId } from './entry-types';
import type { IdMatch, Side } from './shapes';

export function isPresent<T>(value: T | null | undefined): value is T {
  return value !== null && value !== undefined;
}

export function isNonEmpty(value: string | null | undefined): value is string {
  return isPresent(value) && value !== '';
}

function byCodeUnits(a: string, b: string): number {
  return a < b ? -1 : a > b ? 1 : 0;
}

/**
 * The key of a team: member ids sorted by UTF-16 code units and joined with "_".
 * A missing member sorts as the text "null" and is written "<null>". A single id is its own key.
 */
export function teamId(side: readonly (EntryId | null | undefined)[]): EntryId;
export function teamId<T>(side: T): T;
export function teamId(side: unknown): unknown {
  if (!Array.isArray(side)) return side;
  return (side as (EntryId | null | undefined)[])
    .map((member) => ({ sortKey: member ?? 'null', text: member ?? '<null>' }))
    .sort((a, b) => byCodeUnits(a.sortKey, b.sortKey))
    .map((member) => member.text)
    .join('_');
}

/** The present ids of a side as a list. */
export function sideEntryIds(side: Side): EntryId[] {
  if (!isPresent(side)) return [];
  if (Array.isArray(side)) return side.filter(isPresent);
  return [side];
}

/** The present ids of all sides of a match, team members included, in side order. */
export function matchEntryIds(match: IdMatch): EntryId[] {
  return match.flatMap(sideEntryIds);
}

export function firstEntryId(side: Side): EntryId | undefined {
  return sideEntryIds(side)[0];
}

export interface MemberBearingEntry {
  _id?: EntryId | null;
  type?: string;
  players?: (EntryId | null | undefined)[];
}

/** A team's own id followed by its players' ids; any other entry's id. */
export function entryMemberIds(entry: MemberBearingEntry): EntryId[] {
  const ids = entry.type === 'team' ? [entry._id, ...(entry.players ?? [])] : [entry._id];
  return ids.filter(isPresent);
}

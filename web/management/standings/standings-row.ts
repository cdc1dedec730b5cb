import type { EntryMeta } from '../../store/records/entities';
import { createStats, type StandingsStats } from '../evaluation/standings-stats';

/** Who a row belongs to; these fields lead the row's JSON text. */
export interface StandingsRowIdentity {
  _id: string;
  entryId: string;
  tournamentId: string;
  stageId: string;
  disciplineId: string;
  groupId: string;
  /** The entry's draw order in the group. */
  startIndex: number;
  order: number;
  deactivated: boolean;
  paused: boolean;
}

/** One entry's line in a group's standings: identity, the assignment's entry meta, then the figures. */
export type StandingsRow = StandingsRowIdentity & EntryMeta & StandingsStats & { hash?: string };

const IDENTITY_MEMBERS: readonly string[] = ['_id', 'entryId', 'tournamentId', 'stageId', 'disciplineId', 'groupId', 'startIndex', 'order', 'deactivated', 'paused'];
const STATS_MEMBERS: readonly string[] = Object.keys(createStats());
const USUAL_MEMBERS: ReadonlySet<string> = new Set([...IDENTITY_MEMBERS, ...STATS_MEMBERS, 'hash']);

/** The members of a row beyond its identity and figures: those it took from its assignment's entry meta (pots, a lives offset). */
export function entryMetaMembers(members: readonly string[]): string[] {
  return members.filter((member) => !USUAL_MEMBERS.has(member));
}

/**
 * A row of the usual members in their order. Each such row starts as a copy of it, so the rows of a
 * large group share one compact layout that sorting and digesting read quickly; members added one by
 * one would leave each row a dictionary. The `hash` is held open as the last member: unset, the JSON
 * text leaves it out, and a row given its digest keeps the layout (a member added afterwards moves
 * every row of the group to a layout that reads several times slower).
 */
const BLANK_ROW: object = {
  ...JSON.parse(
    JSON.stringify({ _id: '', entryId: '', tournamentId: '', stageId: '', disciplineId: '', groupId: '', startIndex: 0, order: 0, deactivated: false, paused: false, ...createStats() }),
  ),
  hash: undefined,
};

function hasMembers(record: object, members: readonly string[]): boolean {
  const own = Object.keys(record);
  return own.length === members.length && own.every((member, i) => member === members[i]);
}

/**
 * Builds a row field by field in the fixed order: identity, entry meta, stats; a later source overwrites.
 * The row takes over the identity record and the stats' members, or starts from the blank row when
 * that gives the same members in the same order.
 */
export function fromStats(identity: StandingsRowIdentity, entryMeta: EntryMeta | undefined, stats: StandingsStats): StandingsRow {
  const usual =
    (entryMeta === undefined || Object.keys(entryMeta).length === 0) && hasMembers(identity, IDENTITY_MEMBERS) && hasMembers(stats, STATS_MEMBERS);
  return (usual ? Object.assign({ ...BLANK_ROW }, identity, stats) : Object.assign(identity, entryMeta, stats)) as StandingsRow;
}

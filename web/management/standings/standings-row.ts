import type { EntryMeta } from '../../store/records/entities';
import type { StandingsStats } from '../evaluation/standings-stats';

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

/**
 * Builds a row field by field in the fixed order: identity, entry meta, stats; a later source overwrites.
 * The row takes over the identity record and the stats' members.
 */
export function fromStats(identity: StandingsRowIdentity, entryMeta: EntryMeta | undefined, stats: StandingsStats): StandingsRow {
  return Object.assign(identity, entryMeta, stats) as StandingsRow;
}

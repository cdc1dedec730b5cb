/**
 * A whist schedule as stored: `cyclical` tables give the seats of one round,
 * which every later round applies to its rotated player list; a `direct`
 * table writes every round out.
 */
export type WhistScheduleType = 'cyclical' | 'direct';

export interface WhistSchedule {
  readonly type: WhistScheduleType;
  /** Positions into the player list, two a team, two teams a match. */
  readonly table: readonly number[];
}

import type { EntryId } from './entry-types';

/** A team formed for this stage only; a member may be missing while the bracket is open. */
export type TeamSide = (EntryId | null)[];

/** An entry, a transient team, or a slot not decided yet. */
export type Side = EntryId | TeamSide | null | undefined;

/** One side is a bye; two sides are left and right. An empty match is a bye as well. */
export type IdMatch = Side[];

/** The matches of a round in the order of their `order`. */
export type IdRound = IdMatch[];

/** Rounds in `index` order. */
export type IdRounds = IdRound[];

/** 0 left won, 1 right won, -1 drawn. */
export type Winner = 0 | 1 | -1;

/** Per round, per match, the stored winner; missing while undecided. */
export type Winners = (Winner | null | undefined)[][];

/** The first-round matches of a bracket. */
export type Seed = IdMatch[];

export interface PreDrawResult {
  roundIndex: number;
  matches: IdMatch[];
}

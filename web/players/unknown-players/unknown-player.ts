interface UnknownPlayerBase {
  _id: string;
  disciplineName: string;
  disciplineShortName: string;
  /** The player's group in the discipline's latest stage, or empty. */
  lastStageName: string;
  /** Standings `rank` for name-only players, `result` for database players; -1 without a row. */
  lastStageResult: number;
}

/** A player who entered under a typed name. */
export interface NameOnlyUnknownPlayer extends UnknownPlayerBase {
  name: string;
}

/** A player who entered straight from a federation database. */
export interface DatabaseUnknownPlayer extends UnknownPlayerBase {
  firstName: string;
  lastName: string;
  source: string;
}

export type UnknownPlayer = NameOnlyUnknownPlayer | DatabaseUnknownPlayer;

/** The stored unknown players of one ended tournament. */
export interface UnknownPlayersList {
  _id: string;
  _rev?: string;
  type?: 'unknown-players';
  sport?: string;
  tournamentId: string;
  tournamentName: string;
  tournamentDate: string;
  players: UnknownPlayer[];
}

export function isDatabaseUnknownPlayer(player: UnknownPlayer): player is DatabaseUnknownPlayer {
  return 'source' in player;
}

/** What the review needs to know about the local database. */
export interface ReviewLookups {
  isLinked(ref: { source: string; _id: string }): boolean;
  /** Whether the local database holds a player of this id. */
  hasPlayer(id: string): boolean;
}

/** How the review tells the players that are in the local database already. */
export interface ReviewFilter {
  isLinked(ref: { source: string; _id: string }): boolean;
  /** Made into a local player while its stored list kept it (that removal failed). */
  isMade(playerId: string): boolean;
}

/**
 * The lists as the review shows them, newest tournament first: database players that are local or
 * already linked by a local player, and players made locally before, are dropped and returned for
 * purging from the stored lists.
 */
export function reviewLists(lists: readonly UnknownPlayersList[], filter: ReviewFilter) {
  const purge: { documentId: string; playerId: string }[] = [];
  const shown = [...lists]
    .sort((a, b) => (b.tournamentDate || '').localeCompare(a.tournamentDate || '') || (a.tournamentDate ? -1 : b.tournamentDate ? 1 : 0))
    .map((list) => ({
      ...list,
      players: list.players.filter((player) => {
        const known = filter.isMade(player._id) || (isDatabaseUnknownPlayer(player) && (player.source === 'local' || filter.isLinked({ source: player.source, _id: player._id })));
        if (known) purge.push({ documentId: list._id, playerId: player._id });
        return !known;
      }),
    }))
    .filter((list) => list.players.length > 0);
  return { shown, purge };
}

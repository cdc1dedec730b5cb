import type { UnknownPlayerApi } from '../../store/tournament-service/tournament-service-ports';

// Stand-ins for the engine's ports whose real parts the application gains later: each does the
// harmless thing, so the engine runs complete without them.

/** No player database: the unknown players of a tournament are not kept. */
export const UNKNOWN_PLAYERS_STAND_IN: UnknownPlayerApi = {
  saveUnknownPlayersFromTournament: async () => undefined,
};

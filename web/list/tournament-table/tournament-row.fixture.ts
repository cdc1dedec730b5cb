import type { TournamentMeta } from '../../store/event-log';

/** A list row for tests: a planned tournament without disciplines, named `name`. */
export function tournamentRow(name: string, fields: Partial<TournamentMeta> = {}): TournamentMeta {
  return {
    _id: `pel:${name}`,
    name,
    adminIds: [],
    sport: 'petanque',
    disciplines: [],
    numPlayers: 0,
    numTeams: 0,
    state: 'planned',
    stage: 0,
    seriesId: 'none',
    entryFee: false,
    createdAt: new Date('2026-01-01'),
    updatedAt: new Date('2026-01-01'),
    hash: name,
    ...fields,
  };
}

import type { Tournament, TournamentId, TournamentOptions } from '../../store/records/entities';
import { defaultTournamentOptions } from '../../store/records/records';

const COPIED_MEMBERS = ['code', 'stateDetail', 'entryFeeCurrency', 'seriesId', 'wizzard', 'ownerId', 'locationId'] as const;
const OPTION_MEMBERS = [...Object.keys(defaultTournamentOptions()), 'preRegistrationInfo'] as (keyof TournamentOptions)[];

/** The record of a new tournament; only the known option members are taken over. */
export function buildTournament(
  tournamentId: TournamentId,
  sport: string,
  info: Partial<Tournament>,
  options: Partial<TournamentOptions>,
  now: string,
): Tournament {
  const tournament: Tournament = {
    _id: tournamentId,
    sport,
    name: info.name ?? '',
    description: info.description ?? '',
    startTime: info.startTime ?? now,
    endTime: info.endTime ?? now,
    entryFee: info.entryFee ?? false,
    numTablesPlanned: typeof info.numTablesPlanned === 'number' && info.numTablesPlanned !== 0 ? info.numTablesPlanned : 1,
    adminIds: info.adminIds ?? [],
    state: info.state ?? 'planned',
    createdAt: now,
    updatedAt: now,
    options: buildOptions(options),
  };
  for (const member of COPIED_MEMBERS) {
    if (info[member] !== undefined) tournament[member] = info[member];
  }
  return tournament;
}

function buildOptions(given: Partial<TournamentOptions>): TournamentOptions {
  const options: TournamentOptions = defaultTournamentOptions();
  for (const member of OPTION_MEMBERS) {
    if (given[member] !== undefined) (options as Record<string, unknown>)[member] = given[member];
  }
  return options;
}

import type { TournamentDump } from '../../../store/database/tournament-dump';
import sample from './sample-tournament.json';

/**
 * The data behind every widget of the standalone editor while no other tournament is loaded: a
 * running swiss doubles discipline on six courts (made by tools/sample-tournament).
 */
export const SAMPLE_TOURNAMENT = sample as unknown as TournamentDump;

import type { DisciplineEntryType, DisciplineId, Tournament, TournamentState } from '../../store/records/entities';
import { assignHash } from '../../store/records/object-hash';
import type { TournamentReader } from '../../store/reader/tournament-reader';

const SERIES_FORMAT_CHALLENGER = 'gnvb-challenger';

export interface DisciplineSummary {
  _id: DisciplineId;
  shortName: string;
  name: string;
  modes: string[];
  entryType: DisciplineEntryType;
  seriesFormat?: string;
}

/** The summary row of a tournament in the tournament list; the member order is the order the hash covers. */
export interface TournamentMeta {
  _id: string;
  code?: string;
  ownerId?: string;
  adminIds: string[];
  locationId?: string;
  vbdAppEnabled: boolean;
  description: string;
  appCheckInAllowed: boolean;
  stateDetail?: string;
  startTime?: Date;
  endTime?: Date;
  entryFeeCurrency?: string;
  sport: string;
  name: string;
  disciplines: DisciplineSummary[];
  numPlayers: number;
  numTeams: number;
  state: TournamentState;
  stage: number;
  seriesId: 'none';
  entryFee: false;
  createdAt: Date;
  updatedAt: Date;
  shareOnResultPage: boolean;
  seriesFormat?: string;
  hash: string;
}

export function disciplineSummary(reader: TournamentReader, tournamentId: string): DisciplineSummary[] {
  return reader.disciplinesByTournament(tournamentId).map((discipline) => ({
    _id: discipline._id,
    shortName: discipline.shortName,
    name: discipline.name,
    modes: reader.stagesByDiscipline(discipline._id).map((stage) => stage.tournamentMode),
    entryType: discipline.entryType,
    seriesFormat: discipline.seriesFormat,
  }));
}

const dateOf = (time: string | undefined) => (time ? new Date(time) : undefined);

export function buildTournamentMeta(reader: TournamentReader, tournament: Tournament, sport: string): TournamentMeta {
  const id = tournament._id;
  const preRegistration = tournament.state === 'pre-registration';
  const disciplines = disciplineSummary(reader, id);
  const players = preRegistration ? reader.preRegisteredPlayerIdsByTournament(id) : reader.playerIdsByTournament(id);
  const challenger =
    tournament.wizzard === SERIES_FORMAT_CHALLENGER || disciplines.some((d) => d.seriesFormat === SERIES_FORMAT_CHALLENGER);
  const meta: Omit<TournamentMeta, 'hash'> = {
    _id: id,
    code: tournament.code,
    ownerId: tournament.ownerId,
    adminIds: tournament.adminIds,
    locationId: tournament.locationId,
    vbdAppEnabled: tournament.options.vbdAppEnabled,
    description: tournament.description,
    appCheckInAllowed: tournament.options.appCheckInAllowed,
    stateDetail: tournament.stateDetail,
    startTime: dateOf(tournament.startTime),
    endTime: dateOf(tournament.endTime),
    entryFeeCurrency: tournament.entryFeeCurrency,
    sport,
    name: tournament.name,
    disciplines,
    numPlayers: new Set(players).size,
    numTeams: preRegistration ? reader.numberOfPreRegisteredTeams(id).total : reader.numberOfTeams(id),
    state: tournament.state,
    stage: reader.stagesByTournament(id).length,
    seriesId: 'none',
    entryFee: false,
    createdAt: new Date(tournament.createdAt),
    updatedAt: new Date(tournament.updatedAt),
    shareOnResultPage: tournament.options.shareOnResultPage,
    seriesFormat: challenger ? SERIES_FORMAT_CHALLENGER : undefined,
  };
  return assignHash(meta);
}

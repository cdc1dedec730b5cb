export { AbstractTournamentService, ENTRY_NAME_COMPONENT, provideTournamentEngine, TOURNAMENT_ENGINE } from './provide-tournament-engine';

export { AbstractTournamentService, ENTRY_NAME_COMPONENT, TOURNAMENT_ENGINE } from './tokens';

export * from './tournament-export';
export { exportTournamentDocument, toRoundNameKey, TournamentExportWriter } from './tournament-export-writer';

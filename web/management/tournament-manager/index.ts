export * from './tournament-manager';
export type { DisciplineSummary, TournamentMeta } from './tournament-meta';

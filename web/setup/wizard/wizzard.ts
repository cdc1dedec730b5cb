import type { Discipline, StageId } from '../../store/records/entities';
import type { TournamentReader } from '../../store/reader/tournament-reader';
import type { EliminationPreset } from '../elimination/elimination-trees-form';

/** What a wizard sets for a preliminary stage before it starts; `options` overlay the stage's field by field. */
export interface PreliminaryPreset {
  mode: string;
  skipGroupCreation: boolean;
  options: { numRoundsPlanned?: number; preDrawMatches?: boolean; maxPlannedRounds?: number; minPlannedRounds?: number };
}

/** A tournament wizard: a named recipe with its own settings page and its stage decisions. */
export interface Wizzard {
  name: string;
  settingsUrl: string;
  beforePreliminaryHook: (reader: TournamentReader, stageId: StageId) => PreliminaryPreset;
  beforeEliminationHook: (reader: TournamentReader, discipline: Discipline, sourceStageId: StageId) => EliminationPreset | undefined;
}

import { getTournamentModeConfig } from '../../modes/registry';
import type { TournamentReader } from '../../store/reader/tournament-reader';
import type { EliminationPreset } from './elimination-trees-form';

type PresetReader = Pick<TournamentReader, 'stageOrNullById' | 'groupsByStage' | 'entryIdsByDisciplineAndStage'>;

/** After poules: the winners' and the runners-up's brackets, seeded from the final poule places. */
export function poulesPreset(reader: PresetReader, translate: (key: string) => string, sourceStageId: string): EliminationPreset | undefined {
  const stage = reader.stageOrNullById(sourceStageId);
  if (!stage || !getTournamentModeConfig(stage.tournamentMode).pouleBracket) return undefined;
  const poules = reader.groupsByStage(stage._id).length;
  const entries = reader.entryIdsByDisciplineAndStage(stage.disciplineIds[0]!, stage._id, { includeDeactivated: false }).length;
  return {
    trees: [
      { name: translate('COMMON-POULES-PRINCIPALE'), poulesSeeding: 'poules-principale', fromPlace: 1, toPlace: 2 * poules, thirdPlace: true },
      { name: translate('COMMON-POULES-COMPLEMENTAIRE'), poulesSeeding: 'poules-complementaire', fromPlace: 2 * poules + 1, toPlace: entries, thirdPlace: false },
    ],
    mutable: true,
    immutableFields: ['fromPlace', 'toPlace', 'koMode', 'createTeams'],
  };
}

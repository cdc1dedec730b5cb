import type { Discipline, Tournament } from '../../store/records/entities';
import type { TournamentReader } from '../../store/reader/tournament-reader';
import type { EntryFlowConfig } from './entry-flow-types';

type StageReader = Pick<TournamentReader, 'stagesByDiscipline'>;

const teamSize = (stage: { options?: unknown }) => (stage.options as { numPlayersPerTeam?: number } | undefined)?.numPlayersPerTeam;

/** One entry type and one team size everywhere, and either teams or several disciplines: then one choice can place a player. */
function singleDisciplinePossible(disciplines: readonly Discipline[], reader: StageReader): boolean {
  const first = disciplines[0];
  if (!first || disciplines.some((d) => d.entryType !== first.entryType)) return false;
  const sizes = new Set(disciplines.flatMap((d) => reader.stagesByDiscipline(d._id).map(teamSize)));
  return sizes.size <= 1 && (first.entryType === 'byp' || disciplines.length >= 2);
}

export function computeFlowConfig(
  tournament: Tournament, disciplines: readonly Discipline[], reader: StageReader, previous: EntryFlowConfig,
): EntryFlowConfig {
  const sdcPossible = singleDisciplinePossible(disciplines, reader);
  const first = disciplines[0];
  const firstStage = first ? reader.stagesByDiscipline(first._id)[0] : undefined;
  return {
    ...previous,
    sdcPossible,
    sdc: sdcPossible && !tournament.options?.disableSingleDisciplineCheckInMode,
    globalEntryType: first?.entryType,
    playersPerTeam: (firstStage && teamSize(firstStage)) || 2,
    multiDiscipline: disciplines.length > 1,
    playerInputPossible: disciplines.some((d) => d.entryType !== 'team_name'),
  };
}

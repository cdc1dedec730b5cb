import { Logger } from '../../shell/logging';
import type { TournamentReader } from '../../store/reader/tournament-reader';
import type { Discipline, StageId } from '../../store/records/entities';
import type { EliminationPreset, TreeConfig } from '../elimination/elimination-trees-form';
import type { PreliminaryPreset, Wizzard } from './wizzard';

const log = Logger.get('GnvbChallengerWizzard');

export const challengerTreeDefaults: Partial<TreeConfig> = {
  thirdPlace: false,
  createTeams: false,
  koMode: 'elimination',
  hasMatchConfiguration: false,
  numEncounters: 1,
  matchConfigurations: [{ draw: false, numPoints: 1, numSets: 1, quickEntry: true, name: 'Encounter 1' }],
};

function activeEntries(reader: TournamentReader, disciplineIds: readonly string[], stageId: StageId): number {
  const ids = new Set(disciplineIds.flatMap((id) => reader.entryIdsByDisciplineAndStage(id, stageId, { includeDeactivated: false })));
  return ids.size;
}

/** Up to 8 entries play everyone; more play swiss rounds, more rounds for bigger fields. */
export function challengerPreliminary(entries: number): PreliminaryPreset {
  if (entries <= 8) {
    return {
      mode: 'round_robin',
      skipGroupCreation: true,
      options: { preDrawMatches: false, numRoundsPlanned: undefined, minPlannedRounds: undefined, maxPlannedRounds: undefined },
    };
  }
  const rounds = entries <= 16 ? 4 : entries <= 24 ? 5 : 6;
  return {
    mode: 'swiss',
    skipGroupCreation: true,
    options: { numRoundsPlanned: rounds, minPlannedRounds: rounds, maxPlannedRounds: entries <= 16 ? 5 : 6, preDrawMatches: true },
  };
}

const tree = (name: string, fromPlace: number, toPlace: number): Partial<TreeConfig> => ({ ...challengerTreeDefaults, name, fromPlace, toPlace });

/** The divisions of the knock-out stage; `wins` counts, per standings row, the matches won. */
export function challengerElimination(entries: number, wins: readonly number[]): EliminationPreset {
  if (entries <= 8) return { trees: [{ ...tree('Finale', 1, 4), koMode: 'direct_playoffs' }], mutable: false, mutableFields: [] };
  if (entries <= 24) {
    const half = Math.floor(entries / 2);
    return { trees: [tree('A-Division', 1, half), tree('B-Division', half + 1, entries)], mutable: false, mutableFields: ['thirdPlace'] };
  }
  let a = wins.filter((won) => won >= 4).length;
  let b = wins.filter((won) => won === 3).length;
  let c = wins.length - a - b;
  if (a === 0) {
    log.warn('No one has 4 or more wins, falling back to 3-way division');
    a = b = Math.floor(entries / 3);
    c = entries - a - b;
  }
  const trees = [tree('A-Division', 1, a), tree('B-Division', a + 1, a + b), tree('C-Division', a + b + 1, a + b + c)].filter(
    (_, index) => [a, b, c][index]! > 0,
  );
  return { trees, mutable: false, mutableFields: ['thirdPlace'] };
}

export const GNVB_CHALLENGER: Wizzard = {
  name: 'gnvb-challenger',
  settingsUrl: 'wizard/gnvb-challenger/settings',
  beforePreliminaryHook: (reader, stageId) => challengerPreliminary(activeEntries(reader, reader.stageById(stageId).disciplineIds, stageId)),
  beforeEliminationHook: (reader: TournamentReader, discipline: Discipline, sourceStageId: StageId) => {
    const rows = [...reader.standingsByStageGrouped(sourceStageId).values()].flat();
    const wins = rows.map((row) => Number((row as { matchesWon?: number }).matchesWon ?? 0));
    return challengerElimination(activeEntries(reader, [discipline._id], sourceStageId), wins);
  },
};

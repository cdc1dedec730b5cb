import { isEliminationMode } from '../../modes/registry';
import { formatRoundName, type Translator } from '../../kit/atoms/labels';
import type { Discipline, Stage } from '../../store/records/entities';
import type { TournamentReader } from '../../store/reader/tournament-reader';
import { GROUP_NAME_KEY, isSkippedRound } from './print-data';
import type { PrintRequest } from './print-request';

// The choices of the print dialog, derived from the open tournament.

export const ALL_GROUPS = 'all';
export const ALL_ROUNDS = -1;
export type PrintTab = 0 | 1 | 2;

export interface Choice<T> {
  value: T;
  label: string;
}

export interface PrintChoices {
  tab: PrintTab;
  stageId?: string;
  groupChoice: string;
  roundChoice: number;
  onlyActive: boolean;
  includeFinished: boolean;
}

export function printableStages(reader: TournamentReader, disciplineId: string | undefined): Stage[] {
  if (!disciplineId) return [];
  return reader
    .stagesByDiscipline(disciplineId)
    .filter((stage) => stage.state !== 'planned' && stage.state !== 'cancelled')
    .sort((a, b) => a.order - b.order);
}

export function effectiveDiscipline(disciplines: Discipline[], chosen: string | undefined): string | undefined {
  if (disciplines.length <= 1) return disciplines[0]?._id;
  return disciplines.some((d) => d._id === chosen) ? chosen : disciplines[0]._id;
}

export function stageChoices(
  reader: TournamentReader,
  context: { disciplineId?: string; multiDiscipline: boolean; disciplineSelectShown: boolean; translate: Translator },
): Choice<string>[] {
  const prefixed = context.multiDiscipline && !context.disciplineSelectShown;
  return printableStages(reader, context.disciplineId).map((stage) => {
    const name = context.translate(stage.name);
    const { shortName } = reader.disciplineNameByStage(stage._id);
    return { value: stage._id, label: prefixed && shortName ? `[${shortName}] ${name}` : name };
  });
}

export function groupChoices(reader: TournamentReader, stageId: string | undefined, translate: Translator): Choice<string>[] {
  if (!stageId) return [];
  const groups = [...reader.groupsByStage(stageId)].sort((a, b) => a.order - b.order);
  return [
    { value: ALL_GROUPS, label: translate('TOURNAMENT-PRINT_OPTION-ALL_GROUPS') },
    ...groups.map((group) => ({
      value: group._id,
      label: group.name ? translate(group.name) : translate(GROUP_NAME_KEY, { index: group.order + 1 }),
    })),
  ];
}

/** Every round index of the chosen groups once, ascending, named after the first round met. */
export function roundChoices(reader: TournamentReader, stageId: string | undefined, groupChoice: string, translate: Translator): Choice<number>[] {
  if (!stageId) return [];
  const groups = groupChoice === ALL_GROUPS ? reader.groupsByStage(stageId) : [reader.groupById(groupChoice)];
  const names = new Map<number, string>();
  for (const group of groups)
    for (const round of reader.roundsByGroup(group._id))
      if (!names.has(round.index) && !isSkippedRound(reader, round)) names.set(round.index, formatRoundName(translate, round));
  const indexes = [...names.keys()].sort((a, b) => a - b);
  if (indexes.length === 0) return [];
  return [{ value: ALL_ROUNDS, label: translate('TOURNAMENT-PRINT_OPTION-ALL_ROUNDS') }, ...indexes.map((index) => ({ value: index, label: names.get(index)! }))];
}

export function isFinalTable(reader: TournamentReader, stageId: string | undefined): boolean {
  return !!stageId && isEliminationMode(reader.stageById(stageId).tournamentMode);
}

/** The document the choices ask for; none without a stage. */
export function printRequestOf(reader: TournamentReader, choices: PrintChoices): PrintRequest | undefined {
  const { stageId } = choices;
  if (!stageId) return undefined;
  const standings = choices.tab === 2;
  const groupId = (standings && isFinalTable(reader, stageId)) || choices.groupChoice === ALL_GROUPS ? undefined : choices.groupChoice;
  const roundIndex = standings || choices.roundChoice === ALL_ROUNDS ? undefined : choices.roundChoice;
  if (choices.tab === 0) return { document: 'scoreSheets', stageId, groupId, roundIndex, onlyActive: choices.onlyActive };
  if (choices.tab === 1)
    return { document: 'matches', stageId, groupId, roundIndex, onlyActive: choices.onlyActive, includeFinished: choices.includeFinished };
  return { document: 'standings', stageId, groupId };
}

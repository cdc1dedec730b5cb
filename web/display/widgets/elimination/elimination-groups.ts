import type { Discipline, Group, Stage } from '../../../store/records/entities';

const ELIMINATION_MODES = new Set(['elimination', 'double_elimination']);

/** A group's own mode, else its stage's: imported groups carry none of their own. */
export function groupMode(group: Pick<Group, 'tournamentMode'>, stage: Pick<Stage, 'tournamentMode'> | null | undefined): string | undefined {
  return group.tournamentMode || stage?.tournamentMode;
}

export interface EliminationGroupSources {
  stageOrNullById(id: string): Stage | null | undefined;
  disciplines: readonly Pick<Discipline, '_id' | 'finished'>[];
}

/** The groups to rotate through: elimination brackets of stages with a discipline still being played. */
export function eliminationGroups(groups: readonly Group[], { stageOrNullById, disciplines }: EliminationGroupSources): Group[] {
  const finished = new Set(disciplines.filter((discipline) => discipline.finished).map((discipline) => discipline._id));
  return groups.filter((group) => {
    const stage = stageOrNullById(group.stageId);
    if (!stage || !stage.disciplineIds.some((id) => !finished.has(id))) return false;
    return ELIMINATION_MODES.has(groupMode(group, stage) ?? '');
  });
}

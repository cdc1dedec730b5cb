import type { StageStatistics } from '../../../management/statistics/tournament-statistics';

/** A discipline's part of the duration widgets: its name and its stages in order. */
export interface DisciplineDurations {
  disciplineId: string;
  name: string;
  stages: StageStatistics[];
}

/** Stages grouped by discipline; a discipline's first appearance fixes its place, a shared stage is listed under each. */
export function stagesByDiscipline(stages: readonly StageStatistics[]): DisciplineDurations[] {
  const parts = new Map<string, DisciplineDurations>();
  for (const stage of stages) {
    for (const discipline of stage.disciplines) {
      let part = parts.get(discipline._id);
      if (!part) {
        part = { disciplineId: discipline._id, name: discipline.name, stages: [] };
        parts.set(discipline._id, part);
      }
      part.stages.push(stage);
    }
  }
  return [...parts.values()];
}

import type { Discipline, EntryRelation, Stage } from '../../store/records/entities';

/** One discipline's assignment that the dialog can deactivate. */
export interface RemoveEntryRow {
  discipline: Discipline;
  assignment: EntryRelation;
  /** Already deactivated: shown ticked and cannot be changed. */
  locked: boolean;
}

/** Per discipline in order, only the assignments of the latest stage that holds any of them. */
export function removeEntryRows(
  disciplines: readonly Discipline[],
  assignments: readonly EntryRelation[],
  stages: readonly Stage[],
): RemoveEntryRow[] {
  const orderOf = new Map(stages.map((s) => [s._id, s.order]));
  return disciplines.flatMap((discipline) => {
    const own = assignments.filter((a) => a.disciplineId === discipline._id);
    if (!own.length) return [];
    const latest = Math.max(...own.map((a) => orderOf.get(a.stageId) ?? 0));
    return own
      .filter((a) => (orderOf.get(a.stageId) ?? 0) === latest)
      .map((assignment) => ({ discipline, assignment, locked: !!assignment.deactivated }));
  });
}

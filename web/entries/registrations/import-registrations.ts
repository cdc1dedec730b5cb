import type { Discipline, DisciplineId, Entry } from '../../store/records/entities';
import { entryFitsDiscipline } from './registration-participants';

/** One list of the registrations import: its new registrations and the discipline they go to. */
export interface RegistrationsImport {
  disciplineId: DisciplineId;
  entries: Entry[];
}

/** The first discipline whose name holds the list's name: a list "mixed" goes to "Mixed Doubles". */
export function presetDiscipline(listName: string, disciplines: readonly Discipline[]): DisciplineId | undefined {
  return disciplines.find((d) => d.name.toLowerCase().includes(listName.toLowerCase()))?._id;
}

export type ListProblem = 'CHECK_IN-ERROR-REGISTRATIONS_NO_DISCIPLINE' | 'CHECK_IN-ERROR-REGISTRATIONS_WRONG_ENTRY_TYPE';

/** Why a list cannot go where it is meant to; nothing when it can (a list without new registrations always can). */
export function listProblem(entries: readonly Entry[], discipline: Discipline | undefined): ListProblem | undefined {
  if (entries.length === 0) return undefined;
  if (!discipline) return 'CHECK_IN-ERROR-REGISTRATIONS_NO_DISCIPLINE';
  return entries.every((entry) => entryFitsDiscipline(entry, discipline.entryType)) ? undefined : 'CHECK_IN-ERROR-REGISTRATIONS_WRONG_ENTRY_TYPE';
}

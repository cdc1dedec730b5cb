import { NO_PARTNER_ID, type Discipline, type DisciplineId, type Entry, type PlayerReference } from '../../store/records/entities';
import { entryFitsDiscipline, REGISTRATION_DATABASE } from './registration-participants';

/** One list of the registrations import: its new registrations and the discipline they go to. */
export interface RegistrationsImport {
  disciplineId: DisciplineId;
  entries: Entry[];
}

/** The lists that were not added, each with the refusal of its discipline. */
export class RegistrationsNotAddedError extends AggregateError {
  constructor(readonly failed: readonly { record: RegistrationsImport; error: unknown }[]) {
    super(failed.map(({ error }) => error), `${failed.length} registration lists were not added`);
    this.name = 'RegistrationsNotAddedError';
  }
}

/**
 * Adds every list to its discipline. The additions start together (the tournament lock runs them in
 * turn) and each is waited for, so a failing list neither stops nor hides the others: each failure
 * is logged with its discipline, and all of them are reported together.
 */
export async function addRegistrations(
  records: readonly RegistrationsImport[],
  add: (record: RegistrationsImport) => Promise<void>,
  log: { error(message: string, error: unknown): void },
): Promise<void> {
  const outcomes = await Promise.allSettled(records.map((record) => add(record)));
  const failed: { record: RegistrationsImport; error: unknown }[] = [];
  outcomes.forEach((outcome, i) => {
    if (outcome.status === 'fulfilled') return;
    log.error(`Error adding registrations to discipline ${records[i]!.disciplineId}`, outcome.reason);
    failed.push({ record: records[i]!, error: outcome.reason });
  });
  if (failed.length > 0) throw new RegistrationsNotAddedError(failed);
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

/** A list's registrations against the tournament's entries. */
export interface SortedRegistrations {
  /** Not in the tournament yet: these are offered. */
  fresh: Entry[];
  /** Their id names another entry of the tournament (or our no-partner placeholder): never added. */
  refused: Entry[];
}

const isRegistration = (entry: Entry, participantId: string): boolean =>
  ((entry as { reference?: PlayerReference[] }).reference ?? []).some((ref) => ref.database === REGISTRATION_DATABASE && ref._id === participantId);

/**
 * A registration the tournament holds already (under its id, or an entry referring to it) is not
 * offered again; one whose id another entry carries is refused, so that it never takes that entry's place.
 */
export function sortRegistrations(registrations: readonly Entry[], tournamentEntries: readonly Entry[]): SortedRegistrations {
  const byId = new Map(tournamentEntries.map((entry) => [entry._id, entry]));
  const sorted: SortedRegistrations = { fresh: [], refused: [] };
  for (const registration of registrations) {
    const holder = byId.get(registration._id);
    if (holder && isRegistration(holder, registration._id)) continue;
    if (tournamentEntries.some((entry) => isRegistration(entry, registration._id))) continue;
    if (holder || registration._id === NO_PARTNER_ID) sorted.refused.push(registration);
    else sorted.fresh.push(registration);
  }
  return sorted;
}

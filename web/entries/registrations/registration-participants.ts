import { parsePlayerName } from '../../store/entry-names/parse-player-name';
import type { DisciplineEntryType, Entry } from '../../store/records/entities';

/** One participant as the club registration service answers; only these members are read. */
export interface RegistrationParticipant {
  _id: string;
  name: string;
  type: string;
  hasExternalPlayers?: unknown;
}

export interface RegistrationList {
  name: 'companies' | 'mixed';
  entries: Entry[];
}

export const REGISTRATION_DATABASE = 'yrd';

const MAX_TEXT = 500;
const isText = (value: unknown, { min }: { min: number }): value is string =>
  typeof value === 'string' && value.trim().length >= min && value.length <= MAX_TEXT;

export class InvalidRegistrationsError extends Error {
  constructor() {
    super('CHECK_IN-ERROR-REGISTRATIONS_INVALID_ANSWER');
  }
}

/** The service's answer must be a list of participants with an id, a name and a type; anything else is refused whole. */
export function parseParticipants(answer: unknown): RegistrationParticipant[] {
  if (!Array.isArray(answer)) throw new InvalidRegistrationsError();
  return answer.map((item: unknown) => {
    const p = item as Partial<RegistrationParticipant> | null;
    if (typeof p !== 'object' || p === null || !isText(p._id, { min: 1 }) || !isText(p.name, { min: 1 }) || typeof p.type !== 'string') {
      throw new InvalidRegistrationsError();
    }
    return { _id: p._id.trim(), name: p.name.trim(), type: p.type, hasExternalPlayers: p.hasExternalPlayers };
  });
}

/** The entry keeps the participant's id, so a later import recognises it; see `sortRegistrations` for clashes. */
export function convertParticipantToEntry(participant: RegistrationParticipant): Entry {
  const _id = participant._id;
  const reference = [{ _id: participant._id, database: REGISTRATION_DATABASE }];
  if (participant.type === 'team') return { _id, name: participant.name, type: 'team_name', reference };
  return { _id, type: 'player', categories: [], ...parsePlayerName(participant.name), reference };
}

/** Participants with external players form "mixed", all others "companies"; both keep the answer's order. */
export function splitRegistrations(participants: readonly RegistrationParticipant[]): [RegistrationList, RegistrationList] {
  const mixed = participants.filter((p) => p.hasExternalPlayers === true);
  const companies = participants.filter((p) => p.hasExternalPlayers !== true);
  return [
    { name: 'companies', entries: companies.map(convertParticipantToEntry) },
    { name: 'mixed', entries: mixed.map(convertParticipantToEntry) },
  ];
}

/** A team name goes only into a discipline of team names, a person only into one of single players. */
export function entryFitsDiscipline(entry: Entry, entryType: DisciplineEntryType): boolean {
  if (entry.type === 'team_name') return entryType === 'team_name';
  return entryType === 'single' || entryType === 'dyp' || entryType === 'monster_dyp';
}

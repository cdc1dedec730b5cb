import type { DisciplineEntryType, Entry, EntryId } from './entities';

export function unreachable(value: unknown): never {
  throw new Error(`Unreachable case: ${JSON.stringify(value)}`);
}

const NO_NAME_TEXT = 'N.N.';

export function isSingleEntry(entry: Entry): boolean {
  return entry.type === 'player_name' || entry.type === 'team_name' || entry.type === 'player';
}

/** Which entries a discipline of the entry type takes. */
export function entryFitsDisciplineType(entry: Entry, entryType: DisciplineEntryType): boolean {
  switch (entryType) {
    case 'byp':
      return entry.type === 'team';
    case 'single':
    case 'dyp':
    case 'monster_dyp':
      return entry.type === 'player' || entry.type === 'player_name';
    case 'team_name':
      return entry.type === 'team_name';
    default:
      return unreachable(entryType);
  }
}

/** A plain display name without translations. */
export function playerDisplayName(entry: Entry | null | undefined): string {
  if (!entry) return '';
  if (entry.type === 'pre-registration-no-partner') return NO_NAME_TEXT;
  if (typeof entry['name'] === 'string') return entry['name'];
  const { firstName, lastName } = entry as { firstName?: string; lastName?: string };
  return [firstName, lastName].filter((part) => !!part).join(' ');
}

export interface EntryLookup {
  entryOrNullById(id: EntryId): Entry | null | undefined;
}

export function entryDisplayName(entry: Entry | null | undefined, reader: EntryLookup): string {
  if (!entry) return '';
  switch (entry.type) {
    case 'player':
      return playerDisplayName(entry);
    case 'team_name':
    case 'player_name':
      return entry.name;
    case 'pre-registration-no-partner':
      return NO_NAME_TEXT;
    case 'team':
      return entry.players
        .filter((id): id is EntryId => !!id)
        .map((id) => reader.entryOrNullById(id))
        .filter((member): member is Entry => !!member)
        .map(playerDisplayName)
        .join(' / ');
    default:
      return unreachable((entry as Entry).type);
  }
}

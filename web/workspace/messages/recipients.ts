import type { AutocompleteOption } from '../../kit/forms/autocomplete.component';
import type { TournamentReader } from '../../store/reader/tournament-reader';
import type { Entry, EntryId, StageId, TournamentId } from '../../store/records/entities';

export const ALL_RECIPIENTS = '<all>';

/** Every entry of the tournament by its display name in the locale's order, after "all recipients". */
export function recipientOptions(entries: readonly { _id: EntryId; name: string }[], allLabel: string, locale?: string): AutocompleteOption[] {
  const sorted = [...entries].sort((a, b) => a.name.localeCompare(b.name, locale));
  return [{ value: ALL_RECIPIENTS, label: allLabel }, ...sorted.map((entry) => ({ value: entry._id, label: entry.name }))];
}

/** A team's member ids (empty ones left out), else the entry's own id. */
export function playerIdsOf(entry: Entry): EntryId[] {
  return entry.type === 'team' ? entry.players.filter((id): id is EntryId => !!id) : [entry._id];
}

/** The stage of the entry's last relation as a player, else of its last own relation; none without one. */
export function stageOfEntry(reader: TournamentReader, tournamentId: TournamentId, entryId: EntryId): StageId | undefined {
  return reader.assignmentsByPlayerId(tournamentId, entryId).at(-1)?.stageId ?? reader.directAssignmentsByEntryId(tournamentId, entryId).at(-1)?.stageId;
}

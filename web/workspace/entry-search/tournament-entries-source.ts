import { createSearchSource, PlayerNameItem, type SearchItem, type SearchSource } from '../../kit/search';
import { entryDisplayName, type EntryLookup } from '../../store/records/entry-functions';
import type { Entry, EntryId, EntryRelation } from '../../store/records/entities';

export const TOURNAMENT_ENTRIES_SOURCE = 'tournament-entries';
const RESULT_LIMIT = 20;

/** The searchable item of an entry; entries of other types are not searched. */
function searchItem(entry: Entry, reader: EntryLookup): SearchItem | undefined {
  switch (entry.type) {
    case 'player':
      return PlayerNameItem.fromPlayer(entry, { showDbIcon: false });
    case 'player_name':
      return PlayerNameItem.fromPlayerName(entry, { showDbIcon: false });
    case 'team_name':
      return PlayerNameItem.fromTeamName(entry, { showDbIcon: false });
    case 'team':
      // A team is found by any member's name.
      return PlayerNameItem.fromIdAndName(entry._id, entryDisplayName(entry, reader), 'team', { showDbIcon: false });
    default:
      return undefined;
  }
}

/** Every entry with at least one entry relation in the tournament, once each. */
export function tournamentEntriesSource(relations: readonly EntryRelation[], reader: EntryLookup): SearchSource {
  const seen = new Set<EntryId>();
  const items: SearchItem[] = [];
  for (const relation of relations) {
    if (seen.has(relation.entryId)) continue;
    seen.add(relation.entryId);
    const entry = reader.entryOrNullById(relation.entryId);
    const item = entry ? searchItem(entry, reader) : undefined;
    if (item) items.push(item);
  }
  return createSearchSource({ id: TOURNAMENT_ENTRIES_SOURCE, items, limit: RESULT_LIMIT });
}

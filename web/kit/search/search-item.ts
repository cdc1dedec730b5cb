import { defaultBucket, type Bucket } from '../../modes/core/buckets';
import type {
  Discipline, DisciplineEntryType, EntryType, NoPartnerEntry, PlayerEntry, PlayerNameEntry, TeamNameEntry,
} from '../../store/records/entities';
import { parsePlayerName } from '../../store/entry-names/parse-player-name';
import { nameId, NO_PARTNER_ID, type SimplePlayer } from './simple-player';

export type SearchRenderer =
  | 'db-player'
  | 'player-name'
  | 'command'
  | 'discipline'
  | 'pre-registration-entry'
  | 'pre-registration-player'
  | 'pre-registration-no-partner'
  | 'bucket';

/** One result line: what the index searches, which renderer draws it, and what choosing it hands back. */
export interface SearchItem<T = unknown> {
  id: string;
  searchText: string;
  renderer: SearchRenderer;
  data?: T;
  /** Shown, but never selected by the model. */
  disabled?: boolean;
  /** Warning mark of the discipline renderer. */
  incomplete?: boolean;
  /** While selected, the model offers the item as its details item. */
  hasDetails?: boolean;
  /** The player-name renderer marks a name that is linked to no player database. */
  showDbIcon?: boolean;
}

export interface PlayerNameData {
  _id: string;
  firstName: string;
  lastName: string;
  categories: string[];
  type: EntryType | SimplePlayer['type'];
}

export interface CommandData {
  icon: string;
  label: string;
  classes: string;
}

export interface DisciplineData {
  _id: string;
  label: string;
  name: string;
  shortName: string;
  entryType: DisciplineEntryType;
  selected: boolean;
  order: number;
}

export interface BucketData {
  bucketId: string | null;
  categoryId: string;
  bucket: Bucket;
}

const fullName = (person: { firstName: string; lastName: string }) => `${person.firstName} ${person.lastName}`;

export const DbPlayerItem = {
  fromPlayer(player: SimplePlayer): SearchItem<SimplePlayer> {
    const nick = player.nickName ? ` ${player.nickName}` : '';
    return {
      id: player._id,
      searchText: `${fullName(player)} ${nick}`,
      renderer: 'db-player',
      data: player,
      hasDetails: true,
    };
  },
} as const;

function playerNameItem(
  id: string, searchText: string, data: PlayerNameData, showDbIcon: boolean,
): SearchItem<PlayerNameData> {
  return { id, searchText, renderer: 'player-name', data, showDbIcon };
}

function nameOnly(id: string, name: string, type: PlayerNameData['type']): PlayerNameData {
  return { _id: id, firstName: name, lastName: '', categories: [], type };
}

export const PlayerNameItem = {
  fromPlayer(entry: PlayerEntry, { showDbIcon = true } = {}): SearchItem<PlayerNameData> {
    const data = { _id: entry._id, firstName: entry.firstName, lastName: entry.lastName, categories: [], type: entry.type };
    return playerNameItem(entry._id, fullName(entry), data, showDbIcon);
  },
  fromPlayerName(entry: PlayerNameEntry, { showDbIcon = true } = {}): SearchItem<PlayerNameData> {
    return playerNameItem(entry._id, entry.name, nameOnly(entry._id, entry.name, entry.type), showDbIcon);
  },
  fromTeamName(entry: TeamNameEntry, { showDbIcon = true } = {}): SearchItem<PlayerNameData> {
    return playerNameItem(entry._id, entry.name, nameOnly(entry._id, entry.name, entry.type), showDbIcon);
  },
  fromIdAndName(
    id: string, name: string, type: PlayerNameData['type'], { showDbIcon = true } = {},
  ): SearchItem<PlayerNameData> {
    return playerNameItem(id, name, nameOnly(id, name, type), showDbIcon);
  },
  /** A name typed by hand, split into first and last name. */
  fromNameString(text: string): SearchItem<PlayerNameData> {
    const id = nameId(text);
    const data = { _id: id, ...parsePlayerName(text), categories: [], type: 'player_name' as const };
    return playerNameItem(id, text, data, true);
  },
  fromSimplePlayer(player: SimplePlayer, { showDbIcon = false } = {}): SearchItem<PlayerNameData> {
    const { _id, firstName, lastName, categories, type } = player;
    return playerNameItem(_id, fullName(player), { _id, firstName, lastName, categories, type }, showDbIcon);
  },
} as const;

export const CommandItem = {
  fromData(id: string, icon: string, label: string, classes: string): SearchItem<CommandData> {
    return { id, searchText: label, renderer: 'command', data: { icon, label, classes } };
  },
} as const;

export const DisciplineItem = {
  fromDiscipline(
    id: string, discipline: Discipline, label: string, selected: boolean, disabled: boolean, incomplete: boolean,
  ): SearchItem<DisciplineData> {
    const { _id, name, shortName, entryType, order } = discipline;
    return {
      id,
      searchText: `[${shortName}] ${shortName} ${name} ${label}`,
      renderer: 'discipline',
      data: { _id, label, name, shortName, entryType, selected, order },
      disabled,
      incomplete,
    };
  },
  isItem: (item: SearchItem): item is SearchItem<DisciplineData> => item.renderer === 'discipline',
} as const;

export const PreRegistrationEntryItem = {
  fromEntry<E extends { _id: string }>(searchText: string, entry: E): SearchItem<E> {
    return { id: entry._id, searchText, renderer: 'pre-registration-entry', data: entry };
  },
} as const;

/** Searchable in the languages organisers type when they mean "no partner". */
const NO_PARTNER_SEARCH_TEXT = 'NN N.N. Nomen nescio No partner kein partner';

export const NoPartnerItem = {
  create(searchText = NO_PARTNER_SEARCH_TEXT): SearchItem<undefined> {
    return { id: NO_PARTNER_ID, searchText, renderer: 'pre-registration-no-partner' };
  },
  toEntry(): Pick<NoPartnerEntry, 'type'> & { _id: typeof NO_PARTNER_ID } {
    return { _id: NO_PARTNER_ID, type: 'pre-registration-no-partner' };
  },
} as const;

export const BucketItem = {
  fromBucket(
    id: string, bucketId: string, categoryId: string, bucket: Bucket, searchText: string,
  ): SearchItem<BucketData> {
    if (!bucketId) return BucketItem.notSet(searchText, categoryId);
    return { id, searchText, renderer: 'bucket', data: { bucketId, categoryId, bucket } };
  },
  /** The choice that leaves an entry without a bucket of the category. */
  notSet(text: string, categoryId: string): SearchItem<BucketData> {
    return {
      id: `bucket:${categoryId}:not-set`,
      searchText: text,
      renderer: 'bucket',
      data: { bucketId: null, categoryId, bucket: defaultBucket(text) },
    };
  },
  isItem: (item: SearchItem): item is SearchItem<BucketData> => item.renderer === 'bucket',
} as const;

import { parsePlayerName } from '../../store/entry-names/parse-player-name';
import type { SimplePlayer } from '../../kit/search/simple-player';
import type { Tag } from '../tags/tag';
import type { DBPlayer } from './db-player';

/** A link from a local player to a federation record; both fields together identify it. */
export interface PlayerRef {
  source: string;
  _id: string;
}

/** One player of the user's own player database, a document of the user store. */
export interface LocalDBPlayer {
  _id: string;
  _rev?: string;
  type?: 'player';
  sport?: string;
  updatedAt?: string;
  firstName?: string;
  lastName?: string;
  nickName?: string;
  chineseName?: string;
  /** 0.5 to 5 in steps of 0.5; absent or 0 means not rated. */
  rating?: number;
  /** Only `true` is stored. */
  member?: boolean;
  memberId?: string;
  comment?: string;
  tags: Tag[];
  categories: string[];
  refs: PlayerRef[];
  source: 'local';
}

/** A name-only unknown player (typed name) or a federation player of a finished tournament. */
export type UnknownPlayerNames = { name: string } | { firstName: string; lastName: string };

const NAME_FIELDS = ['nickName', 'chineseName', 'firstName', 'lastName'] as const;

function empty(id: string): LocalDBPlayer {
  return { _id: id, tags: [], categories: [], refs: [], source: 'local' };
}

const sameRef = (a: PlayerRef, b: PlayerRef) => a.source === b.source && a._id === b._id;

export const LocalDBPlayer = {
  getDisplayName(player: Partial<LocalDBPlayer>): string {
    if (player.firstName && player.lastName) return `${player.firstName} ${player.lastName}`;
    for (const field of NAME_FIELDS) if (player[field]) return player[field];
    return '??';
  },

  /** True when at least one of the four names is non-empty. */
  hasName(player: Partial<LocalDBPlayer>): boolean {
    return NAME_FIELDS.some((field) => !!player[field]?.trim());
  },

  withoutRef(id: string): LocalDBPlayer {
    return empty(id);
  },

  fromDBPlayer(id: string, record: DBPlayer): LocalDBPlayer {
    return {
      ...empty(id),
      firstName: record.firstName,
      lastName: record.lastName,
      ...(record.chineseName ? { chineseName: record.chineseName } : {}),
      categories: [...(record.categories ?? [])],
      refs: [{ source: record.source, _id: record._id }],
    };
  },

  fromSimplePlayer(id: string, player: SimplePlayer): LocalDBPlayer {
    const names =
      !player.lastName && player.firstName.includes(' ')
        ? parsePlayerName(player.firstName)
        : { firstName: player.firstName, lastName: player.lastName };
    return { ...empty(id), ...names, categories: [...player.categories] };
  },

  fromUnknownPlayer(id: string, player: UnknownPlayerNames): LocalDBPlayer {
    const names = 'name' in player ? parsePlayerName(player.name) : { firstName: player.firstName, lastName: player.lastName };
    return { ...empty(id), ...names };
  },

  isLocalDBPlayer(value: unknown): value is LocalDBPlayer {
    return typeof value === 'object' && value !== null && (value as { source?: unknown }).source === 'local';
  },

  /** The references with this one added, unless it is already there. */
  linkRef(refs: readonly PlayerRef[], ref: PlayerRef): PlayerRef[] {
    return refs.some((present) => sameRef(present, ref)) ? [...refs] : [...refs, { source: ref.source, _id: ref._id }];
  },

  /** The references without the one matching both `source` and `_id`. */
  unlinkRef(refs: readonly PlayerRef[], ref: PlayerRef): PlayerRef[] {
    return refs.filter((present) => !sameRef(present, ref));
  },
} as const;

import type { SimplePlayer } from '../../kit/search/simple-player';
import type { DBPlayer } from '../records/db-player';
import type { LocalDBPlayer } from '../records/local-db-player';

export function fromLocalPlayer(player: LocalDBPlayer): SimplePlayer {
  return {
    _id: player._id,
    firstName: player.firstName ?? '',
    lastName: player.lastName ?? '',
    nickName: player.nickName ?? '',
    categories: player.categories ?? [],
    type: 'player',
    source: 'local',
  };
}

export function fromExternalPlayer(record: DBPlayer): SimplePlayer {
  return {
    _id: record._id,
    firstName: record.firstName,
    lastName: record.lastName,
    ...(record.chineseName !== undefined ? { nickName: record.chineseName } : {}),
    categories: record.categories ?? [],
    type: 'player',
    source: record.source,
  };
}

/**
 * One list for search and check-in: the local players first, then each database's records in
 * stored order, less those a local player links through its first reference into that database.
 */
export function mergePlayers(
  localPlayers: readonly LocalDBPlayer[] | undefined,
  databases: readonly string[],
  index: ReadonlyMap<string, ReadonlyMap<string, DBPlayer>>,
): SimplePlayer[] {
  const merged = (localPlayers ?? []).map(fromLocalPlayer);
  for (const name of databases) {
    if (name === 'local') continue;
    const records = index.get(name);
    if (!records) continue;
    const linked = new Set<string>();
    for (const player of localPlayers ?? []) {
      const ref = player.refs.find((candidate) => candidate.source === name);
      if (ref) linked.add(ref._id);
    }
    for (const record of records.values()) if (!linked.has(record._id)) merged.push(fromExternalPlayer(record));
  }
  return merged;
}

/** The fields a linked local player takes over from its federation record, or nothing when they agree. */
export function nameTakeOver(player: LocalDBPlayer, record: DBPlayer): Partial<LocalDBPlayer> | undefined {
  const firstName = record.firstName ?? '';
  const lastName = record.lastName ?? '';
  if (!firstName && !lastName) return undefined;
  const patch: Partial<LocalDBPlayer> = {};
  if (firstName !== (player.firstName ?? '')) patch.firstName = firstName || undefined;
  if (lastName !== (player.lastName ?? '')) patch.lastName = lastName || undefined;
  const categories = record.categories ?? [];
  if (!sameSorted(categories, player.categories ?? [])) patch.categories = [...categories];
  return Object.keys(patch).length > 0 ? patch : undefined;
}

function sameSorted(a: readonly string[], b: readonly string[]): boolean {
  if (a.length !== b.length) return false;
  const left = [...a].sort();
  const right = [...b].sort();
  return left.every((value, index) => value === right[index]);
}

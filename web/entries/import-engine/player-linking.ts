import type { SimplePlayer } from '../../kit/search/simple-player';
import type { ImportPlayer, ImportRow, PlayerIndex, PlayerLink, ReviewRow } from './import-types';

export const idKey = (id: string) => id.trim().toLowerCase();

/** Case, blanks and accents do not count: "Müller" gives "muller". */
export function nameKey(name: string): string {
  return name
    .toLowerCase()
    .trim()
    .replace(/\s+/g, ' ')
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '');
}

const GERMAN_SPELLINGS: [RegExp, string][] = [[/ä/g, 'ae'], [/ö/g, 'oe'], [/ü/g, 'ue'], [/ß/g, 'ss']];

/** "Müller" meets both "Muller" and "Mueller". */
export function nameKeys(name: string): string[] {
  const spelled = GERMAN_SPELLINGS.reduce((text, [letter, spelling]) => text.replace(letter, spelling), name.toLowerCase());
  return [...new Set([nameKey(name), nameKey(spelled)])];
}

export interface PlayerIndexOptions {
  /** Further ids under which a player is found: licence and member numbers. */
  aliasIds: (player: SimplePlayer) => readonly string[];
}

export function buildPlayerIndex(players: readonly SimplePlayer[], { aliasIds }: PlayerIndexOptions): PlayerIndex {
  const byId = new Map<string, SimplePlayer>();
  const byName = new Map<string, SimplePlayer[]>();
  for (const player of players) {
    for (const id of [player._id, ...aliasIds(player)]) {
      if (id && !byId.has(idKey(id))) byId.set(idKey(id), player);
    }
    for (const key of nameKeys(`${player.firstName} ${player.lastName}`)) {
      const list = byName.get(key);
      if (list) list.push(player);
      else byName.set(key, [player]);
    }
  }
  return { byId, byName };
}

function nameCandidates(player: ImportPlayer, index: PlayerIndex): SimplePlayer[] {
  const keys = [...nameKeys(player.raw), ...nameKeys(`${player.firstName} ${player.lastName}`)];
  return [...new Set(keys.flatMap((key) => index.byName.get(key) ?? []))];
}

/**
 * An explicit id is looked up even without name linking. Of several players of one name, the only
 * local one is taken; several local ones are left for the organiser to choose from.
 */
export function linkPlayer(player: ImportPlayer, index: PlayerIndex, { linkingEnabled }: { linkingEnabled: boolean }): PlayerLink {
  if (player.explicitId) {
    const found = index.byId.get(idKey(player.explicitId));
    return found ? { state: 'linked', player: found, via: 'id' } : { state: 'id-not-found', id: player.explicitId };
  }
  if (!linkingEnabled) return { state: 'unlinked' };
  const candidates = nameCandidates(player, index);
  if (candidates.length === 1) return { state: 'linked', player: candidates[0]!, via: 'name' };
  if (candidates.length === 0) return { state: 'unlinked' };
  const local = candidates.filter((candidate) => candidate.source === 'local');
  if (local.length === 1) return { state: 'linked', player: local[0]!, via: 'name' };
  return { state: 'unlinked', ambiguous: local.length > 1 };
}

export function linkRows(rows: readonly ImportRow[], index: PlayerIndex, options: { linkingEnabled: boolean }): ReviewRow[] {
  return rows.map((row) => ({
    ...row,
    players: row.players.map((player) => ({ ...player, link: linkPlayer(player, index, options) })),
    issues: [],
    blocking: false,
    include: true,
  }));
}

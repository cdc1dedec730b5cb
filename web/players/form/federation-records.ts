import { DbPlayerItem } from '../../kit/search/search-item';
import { createSearchSource, type SearchSource } from '../../kit/search/search-source';
import type { SimplePlayer } from '../../kit/search/simple-player';

const LINK_RESULTS = 5;

/**
 * A source over the federation records alone, at most five per query. The local players are left
 * out before the list is cut: cut first, a local database of twenty or more names would fill every
 * answer and leave no federation record to link.
 */
export function federationOnly(players: readonly SimplePlayer[], limit = LINK_RESULTS): SearchSource {
  return createSearchSource({
    id: 'federation-players',
    items: players.filter((player) => player.source !== 'local').map(DbPlayerItem.fromPlayer),
    limit,
  });
}

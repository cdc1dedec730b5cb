import type { DataSource } from '@angular/cdk/collections';
import { BehaviorSubject, type Observable, of, Subject, type Subscription } from 'rxjs';

import { createSearchIndex, type SearchIndex } from '../../kit/search/search-index';
import { Logger } from '../../shell/logging';
import { LocalDBPlayer } from '../records/local-db-player';
import type { PlayerTableColumn } from './player-table-column';

/** The table's sort state: an active column and a direction; an empty direction leaves the order alone. */
export interface PlayerTableSort {
  active: string;
  direction: 'asc' | 'desc' | '';
  readonly sortChange: Observable<unknown>;
}

const DEFAULT_SORT: PlayerTableSort = { active: 'player', direction: 'asc', sortChange: of() };

/** First, last, nick and Chinese name, each followed by a blank, then the tag names. */
export function playerSearchText(player: LocalDBPlayer): string {
  const names = [player.firstName, player.lastName, player.nickName, player.chineseName].map((name) => (name ? `${name} ` : '')).join('');
  return player.tags.length > 0 ? names + player.tags.map((tag) => tag.name).join(' ') : names;
}

type SortKey = string | number | boolean;

const NUMBER = /^-?\d+(\.\d+)?$/;

/** Numbers (and texts that read as numbers) compare numerically, other texts by character codes. */
function compareKeys(a: SortKey, b: SortKey): number {
  const numeric = (key: SortKey) => (typeof key === 'number' ? key : typeof key === 'boolean' ? Number(key) : NUMBER.test(key) ? Number(key) : undefined);
  const [x, y] = [numeric(a), numeric(b)];
  if (x !== undefined && y !== undefined) return x - y;
  const [s, t] = [String(a), String(b)];
  return s < t ? -1 : s > t ? 1 : 0;
}

export interface LocalPlayerDatasourceOptions {
  players: Observable<LocalDBPlayer[]>;
  sort?: PlayerTableSort;
  /** The search field's texts; the first value is the text it shows now. */
  searchQuery: Observable<string>;
  /** The club text of a row, for sorting by club. */
  clubText?: (player: LocalDBPlayer) => string;
}

/** Rows of the player table: every local player, narrowed by the search text and sorted by the chosen column. */
export class LocalPlayerDatasource implements DataSource<LocalDBPlayer> {
  readonly length = new BehaviorSubject(0);
  readonly numMembers = new BehaviorSubject(0);
  readonly dataChanged = new Subject<void>();

  private readonly log = Logger.get('LocalPlayerDatasource');
  private data: LocalDBPlayer[] = [];
  private searchIndex: SearchIndex<LocalDBPlayer> | undefined;
  private searchQuery = '';
  private readonly sort: PlayerTableSort;
  private readonly rows = new BehaviorSubject<LocalDBPlayer[]>([]);
  private readonly subscriptions: Subscription[] = [];

  constructor(private readonly options: LocalPlayerDatasourceOptions) {
    this.sort = options.sort ?? DEFAULT_SORT;
    this.subscriptions.push(
      options.players.subscribe((players) => {
        this.data = this.transform(players);
        this.searchIndex = createSearchIndex(this.data.map((player) => ({ id: player._id, text: playerSearchText(player), value: player })));
        this.length.next(this.data.length);
        this.numMembers.next(this.data.filter((player) => player.member === true).length);
        this.update();
        this.dataChanged.next();
      }),
      options.searchQuery.subscribe((query) => {
        this.searchQuery = query.toLowerCase();
        this.update();
      }),
      this.sort.sortChange.subscribe(() => this.update()),
    );
  }

  connect(): Observable<readonly LocalDBPlayer[]> {
    return this.rows;
  }

  disconnect(): void {
    for (const subscription of this.subscriptions) subscription.unsubscribe();
  }

  /** A hook for derived sources; the players as they come. */
  transform(players: LocalDBPlayer[]): LocalDBPlayer[] {
    return players;
  }

  search(players: LocalDBPlayer[]): LocalDBPlayer[] {
    if (!this.searchIndex || !this.searchQuery) return players;
    return this.searchIndex.search(this.searchQuery);
  }

  getSortedData(players: LocalDBPlayer[]): LocalDBPlayer[] {
    const { active, direction } = this.sort;
    if (!active || !direction) return players;
    const key = this.sortKey(active as PlayerTableColumn);
    const sorted = [...players].sort((a, b) => compareKeys(key(a), key(b)));
    return direction === 'desc' ? sorted.reverse() : sorted;
  }

  private sortKey(column: PlayerTableColumn): (player: LocalDBPlayer) => SortKey {
    switch (column) {
      case 'player':
        return (player) => LocalDBPlayer.getDisplayName(player);
      case 'rating':
        return (player) => player.rating ?? 0;
      case 'member':
        return (player) => player.member ?? false;
      case 'club':
        return (player) => this.options.clubText?.(player) ?? '';
      case 'comment':
        return (player) => player.comment ?? '';
      case 'tags':
        return (player) => player.tags[0]?.name ?? '';
    }
  }

  private update(): void {
    const started = performance.now();
    const rows = this.getSortedData(this.search(this.data));
    this.log.debug(`filter+sort: ${(performance.now() - started).toFixed(1)} ms`);
    this.log.debug(`dataChanged! Length: ${rows.length}`);
    this.rows.next(rows);
  }
}

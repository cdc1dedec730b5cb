import { BehaviorSubject, combineLatest, map, type Observable, type Subscription } from 'rxjs';

import { Logger } from '../../shell/logging';
import type { TournamentMeta } from '../../store/event-log';

export type SortDirection = 'asc' | 'desc' | '';

export interface TableSort {
  active: string;
  direction: SortDirection;
}

type SortKey = string | number | boolean | undefined;

/** The visible rows of the tournament table: the list filtered by the query, then sorted. */
export class TournamentTableDatasource {
  private readonly log = Logger.get('TournamentTableDatasource');
  private readonly rows$ = new BehaviorSubject<TournamentMeta[]>([]);
  private readonly query$ = new BehaviorSubject('');
  private readonly subscriptions: Subscription[] = [];
  /** The rows of the last read by id, with their text, to tell which rows a new read changed. */
  private previous = new Map<string, { row: TournamentMeta; text: string }>();

  constructor(
    list$: Observable<TournamentMeta[] | null | undefined>,
    private readonly sort$: Observable<TableSort>,
    query$: Observable<string>,
  ) {
    this.subscriptions.push(
      list$.subscribe((list) => {
        if (list) this.rows$.next(this.keepUnchanged(this.transform(list)));
      }),
      query$.subscribe((query) => this.query$.next(query.toLowerCase())),
    );
  }

  connect(): Observable<TournamentMeta[]> {
    return combineLatest([this.rows$, this.sort$, this.query$]).pipe(
      map(([rows, sort, query]) => {
        Logger.time('filter+sort');
        const visible = this.getSortedData(this.search(rows, query), sort);
        Logger.timeEnd('filter+sort');
        return visible;
      }),
    );
  }

  disconnect(): void {
    for (const subscription of this.subscriptions) subscription.unsubscribe();
    this.subscriptions.length = 0;
  }

  /** A row without start time shows and sorts by its creation time. */
  transform(list: TournamentMeta[]): TournamentMeta[] {
    for (const row of list) row.startTime ??= row.createdAt;
    return list;
  }

  /**
   * Each row equal to its previous read stays the same object, so the table redraws only the rows
   * that changed.
   */
  keepUnchanged(list: TournamentMeta[]): TournamentMeta[] {
    const next = new Map<string, { row: TournamentMeta; text: string }>();
    const rows = list.map((row) => {
      const text = JSON.stringify(row);
      const before = this.previous.get(row._id);
      const kept = before?.text === text ? before.row : row;
      next.set(row._id, { row: kept, text });
      return kept;
    });
    this.previous = next;
    return rows;
  }

  search(rows: TournamentMeta[], query: string): TournamentMeta[] {
    if (rows.length === 0 || query === '') return rows;
    return rows.filter((row) => row.name.toLowerCase().includes(query));
  }

  getSortedData(rows: TournamentMeta[], { active, direction }: TableSort): TournamentMeta[] {
    if (!active || direction === '') return rows;
    this.log.debug(`Column: ${active}, Direction: ${direction}`);
    const sign = direction === 'asc' ? 1 : -1;
    return [...rows].sort((a, b) => sign * (isLess(this.sortKey(a, active), this.sortKey(b, active)) ? -1 : 1));
  }

  /** No disciplines: empty; one: its first mode; several: the name of the first. */
  getDisciplineSortName(row: TournamentMeta): string {
    const [first] = row.disciplines;
    if (!first) return '';
    if (row.disciplines.length === 1) return first.modes[0] ?? '';
    return first.name;
  }

  private sortKey(row: TournamentMeta, column: string): SortKey {
    switch (column) {
      case 'state':
        return row.state;
      case 'name':
        return row.name;
      case 'date':
        return timeOf(row.startTime);
      case 'mode':
        return this.getDisciplineSortName(row);
      case 'numParticipants':
        return row.numPlayers;
      default:
        return undefined;
    }
  }
}

function timeOf(value: Date | string | undefined): number | undefined {
  if (value === undefined) return undefined;
  return new Date(value).getTime();
}

function asNumber(key: SortKey): number | undefined {
  if (typeof key === 'number') return key;
  if (typeof key === 'string') {
    const value = Number(key);
    return Number.isNaN(value) ? undefined : value;
  }
  return undefined;
}

/** Numbers (and numeric texts, the empty text as 0) by value, texts by code units; a number and a text never compare as less. */
function isLess(a: SortKey, b: SortKey): boolean {
  const numberA = asNumber(a);
  const numberB = asNumber(b);
  if (numberA !== undefined && numberB !== undefined) return numberA < numberB;
  if (numberA !== undefined || numberB !== undefined) return false;
  return typeof a === 'string' && typeof b === 'string' && a < b;
}

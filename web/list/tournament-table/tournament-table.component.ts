import { CdkFixedSizeVirtualScroll, CdkVirtualForOf, CdkVirtualScrollViewport } from '@angular/cdk/scrolling';
import { ChangeDetectionStrategy, Component, DestroyRef, inject, input, output, signal, type OnInit } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import { MatSortModule, type Sort } from '@angular/material/sort';
import { TranslatePipe } from '@ngx-translate/core';
import { BehaviorSubject, type Observable } from 'rxjs';

import type { TournamentMeta } from '../../store/event-log';
import { LIST_SYNC_STATE } from '../list-ports';
import type { ExportFormat } from '../parts/export-format';
import { TournamentProcessorService } from '../tournament-processor/tournament-processor.service';
import { TournamentRowComponent } from './tournament-row.component';
import { TournamentTableDatasource, type TableSort } from './tournament-table-datasource';

export interface ExportRequest {
  format: ExportFormat;
  meta: TournamentMeta;
}

const INITIAL_SORT: TableSort = { active: 'date', direction: 'desc' };
/** Every row is this high (see the row's style), so the list scrolls without measuring rows. */
const ROW_HEIGHT_PX = 52;

/**
 * The table of tournament rows; sorted by date, newest first, until a header is clicked. Only the
 * rows on screen are drawn, however long the list.
 */
@Component({
  selector: 'app-tournament-table',
  imports: [MatSortModule, TranslatePipe, CdkVirtualScrollViewport, CdkFixedSizeVirtualScroll, CdkVirtualForOf, TournamentRowComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './tournament-table.component.html',
  styleUrl: './tournament-table.component.scss',
  host: { '[attr.data-rows]': 'rows().length' },
})
export class TournamentTableComponent implements OnInit {
  readonly data = input.required<Observable<TournamentMeta[] | null | undefined>>();
  readonly searchQuery = input.required<Observable<string>>();
  readonly tournamentClicked = output<TournamentMeta>();
  readonly deleteTournament = output<TournamentMeta>();
  readonly exportTournament = output<ExportRequest>();
  /** Part of the table's contract; nothing here emits it. */
  readonly setPublic = output<TournamentMeta>();

  protected readonly initialSort = INITIAL_SORT;
  protected readonly rowHeight = ROW_HEIGHT_PX;
  protected dataSource: TournamentTableDatasource | undefined;
  /** The visible rows, filtered and sorted. */
  protected readonly rows = signal<readonly TournamentMeta[]>([]);
  /** Rows whose latest summary could not be stored. */
  protected readonly notSynchronised = inject(LIST_SYNC_STATE).notSynchronised;
  protected readonly staleIds = toSignal(inject(TournamentProcessorService).staleTournamentIds$, { requireSync: true });
  private readonly sort$ = new BehaviorSubject<TableSort>(INITIAL_SORT);
  private readonly destroyRef = inject(DestroyRef);

  ngOnInit(): void {
    const dataSource = new TournamentTableDatasource(this.data(), this.sort$, this.searchQuery());
    this.dataSource = dataSource;
    const subscription = dataSource.connect().subscribe((rows) => this.rows.set(rows));
    this.destroyRef.onDestroy(() => {
      subscription.unsubscribe();
      dataSource.disconnect();
    });
  }

  protected readonly trackById = (_index: number, row: TournamentMeta) => row._id;

  protected onSortChange({ active, direction }: Sort): void {
    this.sort$.next({ active, direction });
  }

  /** Enter on a focused row opens it; Enter on one of its buttons is that button's. */
  protected openFromKeyboard(event: Event, row: TournamentMeta): void {
    if (event.target !== event.currentTarget) return;
    event.preventDefault();
    this.tournamentClicked.emit(row);
  }
}

import { ChangeDetectionStrategy, Component, DestroyRef, inject, input, output, type OnInit } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import { MatSortModule, type Sort } from '@angular/material/sort';
import { MatTableModule } from '@angular/material/table';
import { MatTooltip } from '@angular/material/tooltip';
import { TranslatePipe } from '@ngx-translate/core';
import { BehaviorSubject, type Observable } from 'rxjs';

import { PelDatePipe } from '../../kit/atoms/date.pipe';
import { StateTagComponent } from '../../kit/atoms/state-tag.component';
import type { TournamentMeta } from '../../store/event-log';
import { DisciplineSummaryComponent } from '../parts/discipline-summary.component';
import type { ExportFormat } from '../parts/export-format';
import { ListItemActionsComponent } from '../parts/list-item-actions.component';
import { NumEntitiesComponent } from '../parts/num-entities.component';
import { TournamentProcessorService } from '../tournament-processor/tournament-processor.service';
import { TournamentTableDatasource, type TableSort } from './tournament-table-datasource';

export interface ExportRequest {
  format: ExportFormat;
  meta: TournamentMeta;
}

const INITIAL_SORT: TableSort = { active: 'date', direction: 'desc' };

/** The table of tournament rows; sorted by date, newest first, until a header is clicked. */
@Component({
  selector: 'app-tournament-table',
  imports: [
    MatTableModule,
    MatSortModule,
    MatTooltip,
    TranslatePipe,
    PelDatePipe,
    StateTagComponent,
    DisciplineSummaryComponent,
    NumEntitiesComponent,
    ListItemActionsComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './tournament-table.component.html',
  styleUrl: './tournament-table.component.scss',
})
export class TournamentTableComponent implements OnInit {
  readonly data = input.required<Observable<TournamentMeta[] | null | undefined>>();
  readonly searchQuery = input.required<Observable<string>>();
  readonly tournamentClicked = output<TournamentMeta>();
  readonly deleteTournament = output<TournamentMeta>();
  readonly exportTournament = output<ExportRequest>();
  /** Part of the table's contract; nothing here emits it. */
  readonly setPublic = output<TournamentMeta>();

  protected readonly columns = ['state', 'name', 'date', 'mode', 'numParticipants', 'actions'];
  protected readonly initialSort = INITIAL_SORT;
  protected dataSource: TournamentTableDatasource | undefined;
  /** Rows whose latest summary could not be stored. */
  protected readonly staleIds = toSignal(inject(TournamentProcessorService).staleTournamentIds$, { requireSync: true });
  private readonly sort$ = new BehaviorSubject<TableSort>(INITIAL_SORT);
  private readonly destroyRef = inject(DestroyRef);

  ngOnInit(): void {
    this.dataSource = new TournamentTableDatasource(this.data(), this.sort$, this.searchQuery());
    this.destroyRef.onDestroy(() => this.dataSource?.disconnect());
  }

  protected onSortChange({ active, direction }: Sort): void {
    this.sort$.next({ active, direction });
  }
}

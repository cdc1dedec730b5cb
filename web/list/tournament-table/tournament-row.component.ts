import { ChangeDetectionStrategy, Component, computed, input, output } from '@angular/core';
import { MatTooltip } from '@angular/material/tooltip';
import { TranslatePipe } from '@ngx-translate/core';

import { PelDatePipe } from '../../kit/atoms/date.pipe';
import { formatDisciplineLabel } from '../../kit/atoms/labels';
import { StateTagComponent } from '../../kit/atoms/state-tag.component';
import type { TournamentMeta } from '../../store/event-log';
import { DisciplineSummaryComponent } from '../parts/discipline-summary.component';
import type { ExportFormat } from '../parts/export-format';
import { ListItemActionsComponent } from '../parts/list-item-actions.component';
import { NumEntitiesComponent } from '../parts/num-entities.component';

/**
 * One tournament row. Its own view, checked only when its row object or one of its marks changes, so a
 * changed tournament redraws its row alone.
 */
@Component({
  selector: 'tr[app-tournament-row]',
  imports: [MatTooltip, TranslatePipe, PelDatePipe, StateTagComponent, DisciplineSummaryComponent, NumEntitiesComponent, ListItemActionsComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './tournament-row.component.html',
  styleUrl: './tournament-row.component.scss',
  host: { class: 'tournament-row', tabindex: '0' },
})
export class TournamentRowComponent {
  readonly row = input.required<TournamentMeta>();
  /** The latest summary of this tournament could not be stored. */
  readonly stale = input(false);
  /** Why the tournament's last synchronisation failed; none while it is in step or not yet tried. */
  readonly notSynchronised = input<string | undefined>(undefined);
  readonly deleteTournament = output<void>();
  readonly exportTournament = output<ExportFormat>();

  /** Several disciplines share the row's one line as a count; their names show on hovering it. */
  protected readonly disciplineNames = computed(() => {
    const { disciplines } = this.row();
    return disciplines.length > 1 ? disciplines.map((discipline) => formatDisciplineLabel(discipline)).join(', ') : '';
  });
}

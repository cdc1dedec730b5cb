import { ChangeDetectionStrategy, Component, computed, inject, input } from '@angular/core';
import { TranslatePipe, TranslateService } from '@ngx-translate/core';

import { EntryNamePlaceholderComponent } from '../../kit/atoms/entry-name-placeholder.component';
import type { Stage, StandingsRow } from '../../store/records/entities';

type Renderer = 'name' | 'corrected' | 'int' | 'float';

interface StandingsColumn {
  id: string;
  renderer: Renderer;
  main?: boolean;
}

const TRAILING_COLUMNS: StandingsColumn[] = [
  { id: 'bh1', renderer: 'float' },
  { id: 'averageBh1', renderer: 'float' },
  { id: 'bh2', renderer: 'float' },
  { id: 'averageBh2', renderer: 'float' },
  { id: 'matches', renderer: 'int' },
  { id: 'matchesDraw', renderer: 'int' },
  { id: 'matchesLost', renderer: 'int' },
  { id: 'matchesWon', renderer: 'int' },
];

/** The fixed columns of the search's standings line; a monster draw ranks by corrected points per match. */
export function entryStandingsColumns(mode: string | undefined): StandingsColumn[] {
  const main: StandingsColumn = mode === 'monster_dyp' ? { id: 'correctedPointsPerMatch', renderer: 'corrected', main: true } : { id: 'points', renderer: 'int', main: true };
  return [{ id: 'name', renderer: 'name' }, main, ...TRAILING_COLUMNS];
}

/** One entry's standings line in a stage, as a one-row table. */
@Component({
  selector: 'app-entry-standings-row',
  imports: [EntryNamePlaceholderComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <table class="standings-line">
      <thead>
        <tr>
          <th class="col position">#</th>
          @for (column of columns(); track column.id) {
            <th [class]="'col ' + column.renderer">{{ headingKey(column) | translate }}</th>
          }
        </tr>
      </thead>
      <tbody>
        <tr>
          <td class="col position">{{ position() }}</td>
          @for (column of columns(); track column.id) {
            <td [class]="'col ' + column.renderer" [class.main]="column.main">
              @if (column.renderer === 'name') {
                <pel-entry-name-placeholder [entryId]="row().entryId" />
              } @else {
                {{ value(column) }}
              }
            </td>
          }
        </tr>
      </tbody>
    </table>
  `,
  styles: `
    .standings-line { width: 100%; border-collapse: collapse; font-size: 13px; }
    th { text-align: right; font-weight: 500; color: var(--foreground-fg-muted); padding: 4px 6px; }
    td { text-align: right; padding: 6px; color: var(--foreground-fg-muted); }
    th.name, td.name { text-align: left; color: var(--foreground-fg-default); }
    td.main { font-weight: 600; color: var(--foreground-fg-default); }
  `,
})
export class EntryStandingsRowComponent {
  private readonly translate = inject(TranslateService);
  readonly row = input.required<StandingsRow>();
  readonly stage = input.required<Stage>();

  readonly columns = computed(() => entryStandingsColumns(this.stage().tournamentMode));
  readonly position = computed(() => {
    const result = Number(this.row()['result'] ?? 0);
    return result > 0 ? String(result) : '-';
  });

  headingKey(column: StandingsColumn): string {
    return `STANDINGS-TABLE_HEAD_${column.id}`;
  }

  value(column: StandingsColumn): string {
    const raw = Number(this.row()[column.id] ?? 0);
    const decimals = column.renderer === 'int' ? 0 : 2;
    return new Intl.NumberFormat(this.translate.getCurrentLang() || 'en', { minimumFractionDigits: decimals, maximumFractionDigits: decimals }).format(raw);
  }
}

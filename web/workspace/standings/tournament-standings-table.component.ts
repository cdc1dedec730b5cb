import { CdkVirtualForOf, CdkVirtualScrollViewport } from '@angular/cdk/scrolling';
import { DecimalPipe, NgTemplateOutlet } from '@angular/common';
import { ChangeDetectionStrategy, Component, computed, inject, input } from '@angular/core';
import { toObservable, toSignal } from '@angular/core/rxjs-interop';
import { TranslatePipe } from '@ngx-translate/core';
import { of, switchMap, type Observable } from 'rxjs';

import { EntryNamePlaceholderComponent } from '../../kit/atoms/entry-name-placeholder.component';
import { RowHeightsDirective } from '../../kit/widgets/scrollbar-virtual';
import type { StandingsRow } from '../../management/standings';
import { getSelectedColumns, type ColumnOptions, type StandingsConfig } from '../../modes/core';
import { AbstractTournamentService } from '../../shell/engine';
import { LmsLivesComponent } from './lms-lives.component';
import { ScrollContainerComponent } from './scroll-container.component';
import { standingsBlocks, standingsRowsToShow, visibleStandingsColumns } from './standings-view';

/**
 * A line's height in the virtual table: 2.462em at the page's 16 px and the 2 px rule below it
 * (see the row's style); the last line has no rule.
 */
const LINE_PX = 2.462 * 16 + 2;
const RULE_PX = 2;

/** A line of the virtual table: the header, or one entry's row. */
type StandingsLine = { head: true; key: string } | { head: false; key: string; row: StandingsRow };

/** Header key of a standings column. */
export function standingsHeadKey(columnId: string): string {
  return `STANDINGS-TABLE_HEAD_${columnId}`;
}

/**
 * The standings of one group with the columns its stage's configuration selects. Everything comes
 * through inputs, so the discipline page and the display widgets use the same table.
 */
@Component({
  selector: 'pel-tournament-standings-table',
  imports: [
    CdkVirtualForOf, CdkVirtualScrollViewport, DecimalPipe, EntryNamePlaceholderComponent, LmsLivesComponent, NgTemplateOutlet, RowHeightsDirective,
    ScrollContainerComponent, TranslatePipe,
  ],
  templateUrl: './tournament-standings-table.component.html',
  styleUrl: './tournament-standings-table.component.scss',
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: { class: 'pel-card', '[class.no-border]': 'noBorder()' },
})
export class TournamentStandingsTableComponent {
  private readonly tournaments = inject(AbstractTournamentService);

  readonly groupId = input<string>();
  readonly stageId = input<string>();
  readonly numColumns = input(1);
  readonly maxStandingsColumns = input(5);
  /** A live configuration; without one the stage's stored configuration. */
  readonly config = input<Observable<StandingsConfig>>();
  readonly sort = input(false);
  readonly noBorder = input(false);
  readonly manualScroll = input(true);
  readonly automaticScrolling = input(false);
  readonly scrollSpeed = input(30);
  readonly hideScrollbars = input(false);
  readonly scale = input(1);
  /**
   * Draws only the lines on screen, in one block, at the page's font size; for a table that
   * scrolls itself on the page (the discipline page's card), not for one inside a larger scroll box.
   */
  readonly virtualRows = input(false);

  private readonly stage = toSignal(
    toObservable(this.stageId).pipe(switchMap((id) => (id ? this.tournaments.streams.stageById(id) : of(undefined)))),
  );
  private readonly givenConfig = toSignal(toObservable(this.config).pipe(switchMap((config) => config ?? of(undefined))));
  private readonly storedRows = toSignal(
    toObservable(this.groupId).pipe(switchMap((id) => (id ? this.tournaments.streams.standingsByGroup(id) : of([])))),
    { initialValue: [] },
  );

  readonly configuration = computed(() => this.givenConfig() ?? (this.stage()?.standingsConfig as StandingsConfig | undefined));
  readonly selectedColumns = computed(() => {
    const stage = this.stage();
    const config = this.configuration();
    if (!stage || !config) return undefined;
    return getSelectedColumns(stage.tournamentMode, stage.options as ColumnOptions, config.columns ?? []);
  });
  readonly visibleColumns = computed(() => {
    const selected = this.selectedColumns();
    const config = this.configuration();
    if (!selected || !config) return undefined;
    // The name has its own cell in every row; a configured name column takes no place.
    const valueColumns = selected.filter((column) => column.renderer !== 'name');
    return visibleStandingsColumns(valueColumns, config.direction, this.maxStandingsColumns());
  });
  readonly blocks = computed(() => {
    const config = this.configuration();
    const selected = this.selectedColumns();
    if (!config || !selected) return [];
    const rows = standingsRowsToShow(this.storedRows() as unknown as StandingsRow[], config, selected, { sort: this.sort() });
    return standingsBlocks(rows, this.numColumns());
  });

  readonly lines = computed<StandingsLine[]>(() => [
    { head: true, key: 'head' },
    ...this.blocks().flatMap((block) => block.rows).map((row) => ({ head: false as const, key: row._id, row })),
  ]);
  readonly lineHeights = computed(() => this.lines().map((_, at, lines) => LINE_PX - (at === lines.length - 1 ? RULE_PX : 0)));

  protected readonly headKey = standingsHeadKey;
  protected readonly lineKey = (_index: number, line: StandingsLine) => line.key;

  protected value(row: StandingsRow, columnId: string): number {
    return (row as unknown as Record<string, number>)[columnId] ?? 0;
  }
}

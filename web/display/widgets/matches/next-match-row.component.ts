import { ChangeDetectionStrategy, Component, computed, inject, input } from '@angular/core';
import { toObservable, toSignal } from '@angular/core/rxjs-interop';
import { TranslatePipe } from '@ngx-translate/core';
import { switchMap } from 'rxjs';

import type { DisplayWidget } from '../../config';
import { EntryNamePlaceholderComponent } from '../../../kit/atoms/entry-name-placeholder.component';
import { AbstractTournamentService } from '../../../shell/engine';
import type { Match } from '../../../store/records/entities';
import { injectMatchColumns } from './match-columns';
import { sideEntryIds } from './match-row-texts';

/** Ratio of the court badge's width to the row height. */
const COURT_WIDTH_RATIO = 1.26;

/** One upcoming match: the columns of a current-match row with an empty court and time. */
@Component({
  selector: 'display-app-display-next-match-row',
  imports: [EntryNamePlaceholderComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: { class: 'table-row-base', '[class.last]': 'last()' },
  template: `
    <div class="table-row">
      <div class="foos-table empty" [style.width.px]="courtWidth()" [style.flex]="'none'"></div>
      @if (options()['showDiscipline'] || options()['showGroup']) {
        <div class="origin" [class.discipline]="options()['showDiscipline']" [class.group]="options()['showGroup']">{{ texts().origin }}</div>
      }
      @if (options()['showRound']) {
        <div class="round">{{ texts().round }}</div>
      }
      <div class="name left">
        @if (sides()[0].length) {
            <pel-entry-name-placeholder [entryId]="sides()[0]" />
          }
      </div>
      <div class="vs">{{ 'COMMON-VS' | translate }}</div>
      <div class="name right">
        @if (sides()[1].length) {
            <pel-entry-name-placeholder [entryId]="sides()[1]" />
          }
      </div>
      @if (options()['showElapsedTime']) {
        <div class="time"></div>
      }
    </div>
  `,
})
export class NextMatchRowComponent {
  readonly match = input.required<Match>();
  readonly config = input.required<DisplayWidget>();
  readonly currentMatchesRowHeight = input.required<number>();
  readonly multiline = input(false);
  readonly last = input(false);

  private readonly tournaments = inject(AbstractTournamentService);
  private readonly columns = injectMatchColumns();
  protected readonly options = computed(() => this.config().options);
  protected readonly sides = computed(() => [0, 1].map((index) => sideEntryIds(this.match()?.entries[index])));
  protected readonly courtWidth = computed(() => COURT_WIDTH_RATIO * this.currentMatchesRowHeight());
  private readonly given = computed(() => {
    const { stageId, groupId, roundId } = this.match();
    const { showDiscipline, showGroup } = this.options() as { showDiscipline: boolean; showGroup: boolean };
    return { place: { stageId, groupId, roundId }, options: { showDiscipline, showGroup } };
  });
  protected readonly texts = toSignal(
    toObservable(this.given).pipe(
      switchMap(({ place, options }) => this.columns(this.tournaments.currentTournamentId$.value, place, options)),
    ),
    { initialValue: { origin: '', round: '' } },
  );
}

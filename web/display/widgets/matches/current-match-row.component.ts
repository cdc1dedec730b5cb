import { ChangeDetectionStrategy, Component, computed, inject, input } from '@angular/core';
import { toObservable, toSignal } from '@angular/core/rxjs-interop';
import { TranslatePipe } from '@ngx-translate/core';
import { combineLatest, map, of, switchMap } from 'rxjs';

import type { DisplayWidget } from '../../config';
import { EntryNamePlaceholderComponent } from '../../../kit/atoms/entry-name-placeholder.component';
import { DurationComponent, HighlightAnimationDirective } from '../../../kit/time';
import { AbstractTournamentService } from '../../../shell/engine';
import type { ActiveMatch, Match, Reannouncement } from '../../../store/records/entities';
import { CourtBadgeComponent } from './court-badge.component';
import { injectMatchColumns } from './match-columns';
import { sideEntryIds, sideHasOpenCall } from './match-row-texts';

/** A highlight lasts this long after the match was announced. */
const HIGHLIGHT_SECONDS = 300;

interface RowData {
  active: ActiveMatch | undefined;
  match: Match | undefined;
  reannouncements: Reannouncement[];
}

/** One court: its badge and, once its match is announced, the teams, columns and time. */
@Component({
  selector: 'display-app-current-match-row',
  imports: [CourtBadgeComponent, DurationComponent, EntryNamePlaceholderComponent, HighlightAnimationDirective, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: { class: 'table-row-base', '[class.last]': 'last()' },
  template: `
    <div class="table-row" pelHighlightAnimation [startTime]="match()?.startTime" [duration]="highlightSeconds" boxStyle="stylesheet">
      <display-app-court-badge class="foos-table" [name]="courtName()" />
      @if (match(); as match) {
        @if (options()['showDiscipline'] || options()['showGroup']) {
          <div class="origin" [class.discipline]="options()['showDiscipline']" [class.group]="options()['showGroup']">{{ texts().origin }}</div>
        }
        @if (options()['showRound']) {
          <div class="round">{{ texts().round }}</div>
        }
        <div class="name left" [class.reannouncement]="calls().left">
          @if (sides()[0].length) {
            <pel-entry-name-placeholder [entryId]="sides()[0]" />
          }
        </div>
        <div class="vs">{{ 'COMMON-VS' | translate }}</div>
        <div class="name right" [class.reannouncement]="calls().right">
          @if (sides()[1].length) {
            <pel-entry-name-placeholder [entryId]="sides()[1]" />
          }
        </div>
        @if (options()['showElapsedTime']) {
          <div class="time">
            @if (match.startTime) {
              <pel-duration [date]="match.startTime" format="clock" [updateTimeDivider]="2" />
            }
          </div>
        }
      }
    </div>
  `,
})
export class CurrentMatchRowComponent {
  readonly courtId = input.required<string>();
  readonly config = input.required<DisplayWidget>();
  readonly multiline = input(false);
  readonly last = input(false);

  private readonly tournaments = inject(AbstractTournamentService);
  private readonly columns = injectMatchColumns();
  protected readonly highlightSeconds = HIGHLIGHT_SECONDS;
  protected readonly options = computed(() => this.config().options);
  protected readonly sides = computed(() => [0, 1].map((index) => sideEntryIds(this.match()?.entries[index])));

  private readonly court = toSignal(
    toObservable(this.courtId).pipe(switchMap((id) => (this.tournamentId() ? this.tournaments.streams.courtById(id) : of(undefined)))),
  );
  protected readonly courtName = computed(() => this.court()?.name ?? '');

  private readonly data = toSignal(
    toObservable(this.courtId).pipe(
      switchMap((courtId) => {
        const tid = this.tournamentId();
        if (!tid) return of<RowData>({ active: undefined, match: undefined, reannouncements: [] });
        const { streams } = this.tournaments;
        return streams.activeMatchByCourt(tid, courtId).pipe(
          switchMap((active) =>
            active?.announced && active.matchId
              ? combineLatest([streams.matchById(active.matchId), streams.reannouncementsByMatch(active.matchId)]).pipe(
                  map(([match, reannouncements]): RowData => ({ active, match, reannouncements })),
                )
              : of<RowData>({ active, match: undefined, reannouncements: [] }),
          ),
        );
      }),
    ),
  );
  protected readonly match = computed(() => this.data()?.match);

  protected readonly calls = computed(() => {
    const { match, reannouncements } = this.data() ?? { reannouncements: [] };
    return { left: sideHasOpenCall(match?.entries[0], reannouncements), right: sideHasOpenCall(match?.entries[1], reannouncements) };
  });

  private readonly placeAndOptions = computed(() => {
    const active = this.data()?.active;
    const match = this.match();
    if (!active || !match) return undefined;
    const { showDiscipline, showGroup } = this.options() as { showDiscipline: boolean; showGroup: boolean };
    return { place: { stageId: active.stageId, groupId: active.groupId, roundId: match.roundId }, options: { showDiscipline, showGroup } };
  });
  protected readonly texts = toSignal(
    toObservable(this.placeAndOptions).pipe(
      switchMap((given) => (given ? this.columns(this.tournamentId(), given.place, given.options) : of({ origin: '', round: '' }))),
    ),
    { initialValue: { origin: '', round: '' } },
  );

  private tournamentId(): string {
    return this.tournaments.currentTournamentId$.value;
  }
}

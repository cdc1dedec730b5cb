import { ChangeDetectionStrategy, Component, computed, inject, input } from '@angular/core';
import { toObservable, toSignal } from '@angular/core/rxjs-interop';
import { MatDialog } from '@angular/material/dialog';
import { TranslatePipe } from '@ngx-translate/core';
import { filter, firstValueFrom, of, switchMap } from 'rxjs';

import { PelDatePipe } from '../../kit/atoms/date.pipe';
import { formatRoundName } from '../../kit/atoms/labels';
import { injectLiveTranslator } from '../../kit/atoms/live-translator';
import { ButtonComponent, IconButtonComponent } from '../../kit/buttons';
import { ContextMenuService } from '../../kit/dialogs/context-menu.service';
import { LongMatchIndicatorDirective } from '../../kit/pickers/long-match-indicator.directive';
import { DurationComponent, HighlightAnimationDirective } from '../../kit/time';
import type { ActiveMatchSize, CourtId, MatchId, TournamentId } from '../../store/records/entities';
import { EntryNameComponent } from '../entry-name/entry-name.component';
import { openResultDialog } from '../result-entry/open-result-dialog';
import { injectTournaments } from '../workspace-engine';
import { ActiveMatchContextMenuContentComponent, type ActiveMatchMenuData } from './active-match-context-menu.component';
import { ChangeMatchModalComponent, type ChangeMatchData } from './change-match-modal.component';
import { averageMatchDuration, groupLabel, reannouncementNote } from './match-labels';

const HIGHLIGHT_SECONDS = 120;

/** One court of the match manager with the match on it: announce, change, score and time it from here. */
@Component({
  selector: 'app-active-match-row',
  imports: [
    ButtonComponent, DurationComponent, EntryNameComponent, HighlightAnimationDirective, IconButtonComponent,
    LongMatchIndicatorDirective, PelDatePipe, TranslatePipe,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './active-match-row.component.html',
  styleUrl: './match-table.scss',
  host: { class: 'active-match-row', '[class.first]': 'first()', '[class.last]': 'last()', '[attr.data-court]': 'court()?.name' },
})
export class ActiveMatchRowComponent {
  private readonly tournaments = injectTournaments();
  private readonly dialog = inject(MatDialog);
  private readonly contextMenu = inject(ContextMenuService);
  private readonly translator = injectLiveTranslator();

  readonly tournamentId = input<TournamentId>();
  readonly courtId = input<CourtId>();
  readonly first = input(false);
  readonly last = input(false);
  readonly size = input<ActiveMatchSize>('normal');

  private readonly ids$ = toObservable(computed(() => ({ tournamentId: this.tournamentId(), courtId: this.courtId() }))).pipe(
    filter((ids): ids is { tournamentId: TournamentId; courtId: CourtId } => !!ids.tournamentId && !!ids.courtId),
  );
  private readonly streams = this.tournaments.streams;

  readonly court = toSignal(this.ids$.pipe(switchMap(({ courtId }) => this.streams.courtById(courtId))));
  readonly activeMatch = toSignal(this.ids$.pipe(switchMap(({ tournamentId, courtId }) => this.streams.activeMatchByCourt(tournamentId, courtId))));
  private readonly matchId$ = toObservable(computed(() => this.activeMatch()?.matchId));
  readonly match = toSignal(this.matchId$.pipe(switchMap((id) => (id ? this.streams.matchById(id) : of(undefined)))));
  private readonly match$ = toObservable(this.match);
  readonly round = toSignal(this.match$.pipe(switchMap((m) => (m ? this.streams.roundById(m.roundId) : of(undefined)))));
  readonly group = toSignal(this.match$.pipe(switchMap((m) => (m ? this.streams.groupById(m.groupId) : of(undefined)))));
  readonly disciplineName = toSignal(this.match$.pipe(switchMap((m) => (m ? this.streams.disciplineNameByStage(m.stageId) : of(undefined)))));
  readonly stage = toSignal(this.match$.pipe(switchMap((m) => (m ? this.streams.stageById(m.stageId) : of(undefined)))));
  readonly tournament = toSignal(this.ids$.pipe(switchMap(({ tournamentId }) => this.streams.tournament(tournamentId))));
  readonly reannouncements = toSignal(this.matchId$.pipe(switchMap((id) => (id ? this.streams.reannouncementsByMatch(id) : of([])))), { initialValue: [] });
  private readonly statistics = toSignal(this.tournaments.statistics.statistics$);

  readonly planned = computed(() => ['open', 'planned'].includes(this.match()?.state ?? ''));
  readonly active = computed(() => !!this.match()?.startTime && !!this.activeMatch()?.announced);
  readonly liveResult = computed(() => this.match()?.state === 'running' && !!this.match()?.isLiveResult);
  readonly liveScore = computed(() => {
    const lastSet = this.match()?.encounters.at(-1)?.at(-1);
    return `${lastSet?.[0] ?? 0} : ${lastSet?.[1] ?? 0}`;
  });
  readonly averageDuration = computed(() => averageMatchDuration(this.statistics(), this.match()));
  readonly indicatorOn = computed(() => this.tournament()?.options?.longMatchIndicatorEnabled !== false && this.active());
  readonly threshold = computed(() => this.tournament()?.options?.longMatchIndicatorThreshold ?? 0);
  readonly highlightSeconds = HIGHLIGHT_SECONDS;

  readonly groupLabel = computed(() =>
    groupLabel(this.translator(), {
      multiDiscipline: !!this.tournament()?.options?.multiDisciplineTournament,
      disciplineName: this.disciplineName(),
      group: this.group(),
      stageName: this.stage()?.name,
    }),
  );
  readonly roundLabel = computed(() => {
    const round = this.round();
    return round ? formatRoundName(this.translator(), round, { short: true }) : '';
  });
  readonly notes = computed(() => {
    const match = this.match();
    return [0, 1].map((side) => reannouncementNote(this.reannouncements(), match?.entries[side]));
  });

  openResult(): void {
    const match = this.match();
    if (match) openResultDialog(this.dialog, match._id);
  }

  /** Failures reach the global error handler. */
  announceMatch(event?: Event): Promise<void> | undefined {
    event?.stopPropagation();
    const match = this.match();
    return match ? this.tournaments.manager.announceMatch(match._id) : undefined;
  }

  unannounceMatch(): Promise<void> | undefined {
    const match = this.match();
    return match ? this.tournaments.manager.unannounceMatch(match._id) : undefined;
  }

  openContextMenu(event: MouseEvent): void {
    event.preventDefault();
    const activeMatch = this.activeMatch();
    if (!activeMatch) return;
    const data: ActiveMatchMenuData = { activeMatch: this.activeMatch, court: this.court };
    const menu = this.contextMenu.openFromEvent(event, { component: ActiveMatchContextMenuContentComponent, data });
    if (!menu) return;
    const run = (operation: () => Promise<void> | undefined) => {
      this.contextMenu.close();
      operation()?.catch((error: unknown) => console.error(error));
    };
    menu.announceMatch.subscribe(() => run(() => this.announceMatch()));
    menu.unannounceMatch.subscribe(() => run(() => this.unannounceMatch()));
  }

  /** Puts another match on this court; a failure is written to the console only. */
  async replaceMatch(): Promise<void> {
    const tournamentId = this.tournamentId();
    const courtId = this.courtId();
    if (!tournamentId || !courtId) return;
    const data: ChangeMatchData = { tournamentId, courtId, matchId: this.match()?._id };
    const ref = this.dialog.open<ChangeMatchModalComponent, ChangeMatchData, MatchId | undefined>(ChangeMatchModalComponent, {
      data, width: '900px', maxWidth: '95vw',
    });
    const chosen = await firstValueFrom(ref.afterClosed());
    if (!chosen) return;
    await this.tournaments.manager.assignMatch(chosen, courtId).catch((error: unknown) => console.error(error));
  }
}


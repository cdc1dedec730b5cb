import { ChangeDetectionStrategy, Component, computed, input } from '@angular/core';
import { toObservable, toSignal } from '@angular/core/rxjs-interop';
import { TranslatePipe } from '@ngx-translate/core';
import { combineLatest, filter, map, of, switchMap } from 'rxjs';

import { PelDatePipe } from '../../../kit/atoms/date.pipe';
import { ButtonComponent } from '../../../kit/buttons';
import { SidebarAccordionComponent } from '../../../kit/widgets/sidebar-accordion.component';
import type { ActiveMatch, Court, Reannouncement, TournamentId } from '../../../store/records/entities';
import { EntryNameComponent } from '../../entry-name/entry-name.component';
import { injectTournaments } from '../../workspace-engine';

function tournamentIds(tournamentId: () => TournamentId | undefined) {
  return toObservable(computed(tournamentId)).pipe(filter((id): id is TournamentId => !!id));
}

/** Unannounced matches by court number. */
export function byCourtNumber<T extends { court: Court | undefined }>(rows: T[]): T[] {
  return [...rows].sort((a, b) => (a.court?.number ?? 0) - (b.court?.number ?? 0));
}

/** One called entry: where it plays, every call so far, and the buttons to call again or clear. */
@Component({
  selector: 'app-reannouncement-widget-row',
  imports: [ButtonComponent, EntryNameComponent, PelDatePipe, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    @let record = reannouncement();
    <div class="line bold">
      <span class="grow">{{ 'COMMON-TOURNAMENT-COURT_NAME' | translate: { name: courtNames() } }}:</span>
      <app-entry-name [entryId]="record.entryId" />
    </div>
    @for (call of record.reannouncements; track $index) {
      <div class="line call">
        <span class="grow">{{ 'TOURNAMENT-REANNOUNCEMENT_TAG' | translate: { num: $index + 1 } }}</span>
        <span class="muted">{{ call.time | pelDate: 'time' }}</span>
      </div>
    }
    <div class="line separated actions">
      <span class="grow"></span>
      <pel-button class="reannounce" size="small" [label]="'TOURNAMENT-REANNOUNCEMENT_TAG' | translate: { num: record.reannouncements.length + 1 }" (click)="reannounce()" />
      <pel-button class="clear" size="small" label="COMMON-BTN-CLEAR" (click)="cancelReannouncement()" />
    </div>
  `,
  styleUrl: './widgets.scss',
})
export class ReannouncementWidgetRowComponent {
  private readonly tournaments = injectTournaments();
  readonly reannouncement = input.required<Reannouncement>();
  private readonly courts = toSignal(toObservable(this.reannouncement).pipe(switchMap((r) => this.tournaments.streams.courtsByMatch(r.matchId))), {
    initialValue: [],
  });
  readonly courtNames = computed(() => this.courts().map((c) => c.name).join(','));

  /** Failures reach the global error handler. */
  reannounce(): Promise<void> {
    const { entryId, matchId } = this.reannouncement();
    return this.tournaments.manager.reannounce(entryId, matchId);
  }

  cancelReannouncement(): Promise<void> {
    const { entryId, matchId } = this.reannouncement();
    return this.tournaments.manager.clearReannouncements(entryId, matchId);
  }
}

/** The entries called again while their match waits. */
@Component({
  selector: 'app-reannouncement-widget',
  imports: [ReannouncementWidgetRowComponent, SidebarAccordionComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    @if (records().length) {
      <pel-sidebar-accordion headline="TOURNAMENT-MANAGER_HEADLINE-REANNOUNCEMENTS">
        <div class="widget-body">
          @for (record of records(); track record._id) {
            <app-reannouncement-widget-row [reannouncement]="record" />
          }
        </div>
      </pel-sidebar-accordion>
    }
  `,
  styleUrl: './widgets.scss',
})
export class ReannouncementWidgetComponent {
  private readonly streams = injectTournaments().streams;
  readonly tournamentId = input<TournamentId>();
  readonly records = toSignal(tournamentIds(this.tournamentId).pipe(switchMap((id) => this.streams.reannoucements(id)), map((all) => all.filter((r) => r.active))), {
    initialValue: [],
  });
}

/** The paused entries, each with its context menu. */
@Component({
  selector: 'app-paused-entries-widget',
  imports: [EntryNameComponent, SidebarAccordionComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    @if (entries().length) {
      <pel-sidebar-accordion headline="TOURNAMENT-MANAGER_HEADLINE-PAUSED_ENTRIES">
        <div class="widget-body">
          @for (entry of entries(); track entry._id) {
            <div class="line"><app-entry-name [entryId]="entry._id" /></div>
          }
        </div>
      </pel-sidebar-accordion>
    }
  `,
  styleUrl: './widgets.scss',
})
export class PausedEntriesWidgetComponent {
  private readonly streams = injectTournaments().streams;
  readonly tournamentId = input<TournamentId>();
  readonly entries = toSignal(tournamentIds(this.tournamentId).pipe(switchMap((id) => this.streams.pausedEntries(id))), { initialValue: [] });
}

/** One match on a court that waits to be announced. */
@Component({
  selector: 'app-unannounced-matches-widget-row',
  imports: [EntryNameComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    @if (match(); as m) {
      <div class="line unannounced">
        <span>{{ 'COMMON-TOURNAMENT-COURT_NAME' | translate: { name: court()?.name } }}:</span>
        <app-entry-name [entryId]="$any(m.entries[0])" [match]="m" />
        <span class="bold">{{ 'COMMON-VS' | translate }}</span>
        <app-entry-name [entryId]="$any(m.entries[1])" [match]="m" />
      </div>
    }
  `,
  styleUrl: './widgets.scss',
})
export class UnannouncedMatchesWidgetRowComponent {
  private readonly streams = injectTournaments().streams;
  readonly activeMatch = input.required<ActiveMatch>();
  readonly court = input<Court>();
  readonly match = toSignal(toObservable(this.activeMatch).pipe(switchMap((a) => this.streams.matchById(a.matchId))));
}

/** The matches placed on courts but not announced yet, by court number. */
@Component({
  selector: 'app-unannounced-matches-widget',
  imports: [ButtonComponent, SidebarAccordionComponent, UnannouncedMatchesWidgetRowComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    @if (rows().length) {
      <pel-sidebar-accordion headline="TOURNAMENT-MANAGER_HEADLINE-UNANNOUNCED_MATCHES">
        <div class="widget-body">
          <pel-button class="full announce-all" color="primary" label="TOURNAMENT-MANAGER_BUTTON-ANNOUNCE_ALL_MATCHES" (click)="announceAllMatches()" />
          @for (row of rows(); track row.activeMatch.matchId) {
            <app-unannounced-matches-widget-row [activeMatch]="row.activeMatch" [court]="row.court" />
          }
        </div>
      </pel-sidebar-accordion>
    }
  `,
  styleUrl: './widgets.scss',
})
export class UnannouncedMatchesWidgetComponent {
  private readonly tournaments = injectTournaments();
  readonly tournamentId = input<TournamentId>();
  readonly rows = toSignal(
    tournamentIds(this.tournamentId).pipe(
      switchMap((id) => this.tournaments.streams.unannouncedActiveMatches(id)),
      switchMap((actives) =>
        actives.length
          ? combineLatest([of(actives), this.tournaments.streams.courtsByIds(actives.map((a) => a.courtId))])
          : of([actives, [] as Court[]] as const),
      ),
      map(([actives, courts]) => byCourtNumber(actives.map((activeMatch) => ({ activeMatch, court: courts.find((c) => c._id === activeMatch.courtId) })))),
    ),
    { initialValue: [] },
  );

  /** Failures reach the global error handler. */
  announceAllMatches(): Promise<void> {
    return this.tournaments.manager.announceAllMatches();
  }
}

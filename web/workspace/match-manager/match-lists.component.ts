import { ChangeDetectionStrategy, Component, computed, input } from '@angular/core';
import { toObservable, toSignal } from '@angular/core/rxjs-interop';
import { TranslatePipe } from '@ngx-translate/core';
import { filter, of, switchMap } from 'rxjs';

import type { ActiveMatchSize, TournamentId } from '../../store/records/entities';
import { injectTournaments } from '../workspace-engine';
import { ActiveMatchRowComponent } from './active-match-row.component';
import { NextMatchesRowComponent } from './next-matches-row.component';
import { PreviousMatchesRowComponent } from './previous-matches-row.component';

/** The open tournament's card size, followed live; "normal" while unknown. */
function injectListSize(tournamentId: () => TournamentId | undefined) {
  const streams = injectTournaments().streams;
  const tournament = toSignal(toObservable(computed(tournamentId)).pipe(switchMap((id) => (id ? streams.tournament(id) : of(undefined)))));
  return computed<ActiveMatchSize>(() => tournament()?.options?.activeMatchSize ?? 'normal');
}

/** The list streams reject an empty id, so they start once one is known. */
function idOnce(tournamentId: () => TournamentId | undefined) {
  return toObservable(computed(tournamentId)).pipe(filter((id): id is TournamentId => !!id));
}

/** Every court of the tournament, active or not, in number order, with its match. */
@Component({
  selector: 'app-active-match-list',
  imports: [ActiveMatchRowComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <div class="active-matches" [class]="'size-' + size()">
      <div class="head">
        <span class="court">{{ 'TOURNAMENT-TABLE_HEAD-COURT' | translate }}</span>
        <span class="group">{{ 'TOURNAMENT-TABLE_HEAD-DISCIPLINE' | translate }}</span>
        <span class="round">{{ 'TOURNAMENT-TABLE_HEAD-ROUND' | translate }}</span>
        <span class="match"></span>
        <span class="time">{{ 'TOURNAMENT-TABLE_HEAD-TIME' | translate }}</span>
      </div>
      @for (courtId of courtIds(); track courtId) {
        <app-active-match-row [tournamentId]="tournamentId()" [size]="size()" [courtId]="courtId" [first]="$first" [last]="$last" />
      }
    </div>
  `,
  styleUrl: './match-lists.scss',
})
export class ActiveMatchListComponent {
  readonly tournamentId = input<TournamentId>();
  private readonly streams = injectTournaments().streams;
  readonly size = injectListSize(this.tournamentId);
  readonly courtIds = toSignal(idOnce(this.tournamentId).pipe(switchMap((id) => this.streams.courtIdsByTournament(id, { includeDeactivated: true }))), {
    initialValue: [],
  });
}

/** Column titles over the waiting and played matches. */
@Component({
  selector: 'app-next-matches-header, app-previous-matches-header',
  imports: [TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <div class="head">
      <span class="court">{{ 'TOURNAMENT-TABLE_HEAD-COURT' | translate }}</span>
      <span class="group">{{ 'TOURNAMENT-TABLE_HEAD-DISCIPLINE' | translate }}</span>
      <span class="round">{{ 'TOURNAMENT-TABLE_HEAD-ROUND' | translate }}</span>
      <span class="match"></span>
      <span class="action"></span>
    </div>
  `,
  styleUrl: './match-lists.scss',
})
export class MatchesHeaderComponent {}

/** The matches still to be played, in the order the courts take them. */
@Component({
  selector: 'app-next-matches-list',
  imports: [NextMatchesRowComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <div class="matches-list" [class]="'matches-list size-' + size()">
      @for (match of matches(); track match._id) {
        <app-next-matches-row [match]="match" />
      }
    </div>
  `,
  styleUrl: './match-lists.scss',
})
export class NextMatchesListComponent {
  readonly tournamentId = input<TournamentId>();
  private readonly streams = injectTournaments().streams;
  readonly size = injectListSize(this.tournamentId);
  readonly matches = toSignal(idOnce(this.tournamentId).pipe(switchMap((id) => this.streams.nextMatchesByTournament(id))), { initialValue: [] });
}

/** The played matches, latest start first. */
@Component({
  selector: 'app-previous-matches-list',
  imports: [PreviousMatchesRowComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <div class="matches-list" [class]="'matches-list size-' + size()">
      @for (match of matches(); track match._id) {
        <app-previous-matches-row [match]="match" />
      }
    </div>
  `,
  styleUrl: './match-lists.scss',
})
export class PreviousMatchesListComponent {
  readonly tournamentId = input<TournamentId>();
  private readonly streams = injectTournaments().streams;
  readonly size = injectListSize(this.tournamentId);
  readonly matches = toSignal(idOnce(this.tournamentId).pipe(switchMap((id) => this.streams.previousMatchesByTournament(id))), { initialValue: [] });
}

import { ChangeDetectionStrategy, Component, computed, inject, input, output } from '@angular/core';
import { toObservable, toSignal } from '@angular/core/rxjs-interop';
import { TranslatePipe } from '@ngx-translate/core';
import { map, switchMap } from 'rxjs';

import { EntryNamePlaceholderComponent } from '../../../kit/atoms/entry-name-placeholder.component';
import { isResultEditable, showsCourtOfState } from '../../../kit/atoms/match-functions';
import { AbstractTournamentService } from '../../../shell/engine';
import type { EntryId, Match, MatchSide } from '../../../store/records/entities';

/** The present members of a side; nothing for an empty side. */
function sideEntry(side: MatchSide | undefined): EntryId | EntryId[] | undefined {
  if (Array.isArray(side)) {
    const members = side.filter((member): member is EntryId => !!member);
    return members.length ? members : undefined;
  }
  return side ?? undefined;
}

/** One side's half of the result part. */
interface ResultHalf {
  text: string;
  muted: boolean;
}

/** The right part: two stacked halves, or one text (a translation key when `key` is set), or nothing. */
interface ResultPart {
  halves?: [ResultHalf, ResultHalf];
  text?: string;
  key?: string;
}

/**
 * One match of a bracket, followed live with its courts. Whether it takes clicks is decided here
 * from the live match, so a box becomes clickable as soon as both its sides are known, without
 * the bracket being laid out again.
 */
@Component({
  selector: 'pel-elimination-tree-box',
  imports: [EntryNamePlaceholderComponent, TranslatePipe],
  templateUrl: './elimination-tree-box.component.html',
  styleUrl: './elimination-tree-box.component.scss',
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: { '(click)': 'onClick($event)' },
})
export class EliminationTreeBoxComponent {
  private readonly tournaments = inject(AbstractTournamentService);

  readonly matchId = input.required<string>();
  readonly quickEntry = input.required<boolean>();
  readonly top = input.required<number>();
  readonly left = input.required<number>();
  readonly width = input.required<number>();
  readonly height = input.required<number>();
  /** Whether the bracket takes clicks at all; the box adds the rule for its own match. */
  readonly clickEnabled = input.required<boolean>();
  readonly mirrored = input.required<boolean>();
  readonly showUnannouncedCourts = input(false);
  /** The match id, on a click of a match whose result can be entered. */
  readonly opened = output<string>();
  readonly numberBadge = input<string>();
  /** Upper and lower side. */
  readonly sourceBadges = input<readonly [string, string]>();

  readonly match = toSignal(toObservable(this.matchId).pipe(switchMap((id) => this.tournaments.streams.matchById(id))));
  readonly courts = toSignal(
    toObservable(this.matchId).pipe(
      switchMap((id) => this.tournaments.streams.courtsByMatch(id)),
      map((courts) => courts.map((court) => court.name).join(',')),
    ),
    { initialValue: '' },
  );

  /** Byes and matches that still lack a side take no result. */
  readonly clickable = computed(() => {
    const match = this.match();
    return this.clickEnabled() && !!match && isResultEditable(match.state);
  });
  readonly winner = computed(() => this.match()?.winner ?? -1);
  readonly lucky = computed(() => this.match()?.state === 'bye');
  readonly byeWinner = computed(() => (this.match()?.entries[0] ? 0 : 1));
  readonly badged = computed(() => !!this.numberBadge() || !!this.sourceBadges());
  readonly showCourt = computed(() => {
    const state = this.match()?.state;
    return !!state && showsCourtOfState(state, this.showUnannouncedCourts()) && this.courts() !== '';
  });
  readonly sides = computed(() => {
    const match = this.match();
    if (!match) return [];
    return [0, 1].map((k) => ({
      entry: sideEntry(match.entries[k]),
      bye: this.lucky() && !match.entries[k],
      winner: this.winner() === k,
      looser: !this.lucky() && this.winner() === 1 - k,
    }));
  });
  readonly result = computed<ResultPart>(() => {
    const match = this.match();
    return match ? this.resultOf(match) : {};
  });
  readonly stateClass = computed(() => this.match()?.state ?? '');

  /** A click never reaches the page behind the bracket. */
  onClick(event: Event): void {
    event.stopPropagation();
    event.preventDefault();
    if (this.clickable()) this.opened.emit(this.matchId());
  }

  private resultOf(match: Match): ResultPart {
    switch (match.state) {
      case 'played':
        return { halves: [this.playedHalf(match, 0), this.playedHalf(match, 1)] };
      case 'running':
        return { text: this.showCourt() ? this.courts() : '' };
      case 'planned':
        return this.showCourt() ? { text: this.courts() } : this.versus();
      case 'bye':
        return this.quickEntry() ? { halves: [this.byeHalf(0), this.byeHalf(1)] } : {};
      case 'skipped':
      case 'incomplete':
        return {};
      default:
        return this.versus();
    }
  }

  private versus(): ResultPart {
    return { key: 'COMMON-VS' };
  }

  /** After a draw nobody is the winner: both read "L". */
  private playedHalf(match: Match, side: 0 | 1): ResultHalf {
    const won = this.winner() === side;
    const text = this.quickEntry() ? (won ? 'W' : 'L') : String(match.points?.[side] ?? '-');
    return { text, muted: !won };
  }

  private byeHalf(side: 0 | 1): ResultHalf {
    const won = this.byeWinner() === side;
    return { text: won ? 'W' : 'L', muted: !won };
  }
}

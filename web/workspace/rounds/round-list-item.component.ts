import { ChangeDetectionStrategy, Component, input, output } from '@angular/core';
import { toObservable, toSignal } from '@angular/core/rxjs-interop';
import { combineLatest, filter, map, of, switchMap } from 'rxjs';

import { RoundNameComponent } from '../../kit/atoms/round-name.component';
import { IconButtonComponent } from '../../kit/buttons';
import type { MatchId, RoundId } from '../../store/records/entities';
import { injectTournaments } from '../workspace-engine';
import { MatchRowComponent } from './match-row.component';

/** One round card: the matches of the rounds of one row, interleaved in group order. */
@Component({
  selector: 'app-round-list-item',
  imports: [IconButtonComponent, MatchRowComponent, RoundNameComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <div class="round-header">
      <h4>
        @if (round(); as round) {
          <pel-round-name [round]="round" />
        }
      </h4>
      @if (removeLastRoundAllowed() && isLast()) {
        <pel-icon-button class="remove-round" icon="delete" size="medium" (click)="removeLastRound.emit()" />
      }
    </div>
    @for (matchId of matchIds(); track matchId; let last = $last) {
      <app-match-row [matchId]="matchId" [lastRow]="last" />
    }
  `,
  styles: `
    :host { display: block; margin-bottom: 16px; }
    .round-header { display: flex; align-items: center; justify-content: space-between; padding: 0 12px; }
    h4 { margin: 8px 0; }
  `,
})
export class RoundListItemComponent {
  private readonly tournaments = injectTournaments();
  readonly roundIds = input.required<RoundId[]>();
  readonly isLast = input(false);
  readonly removeLastRoundAllowed = input(false);
  readonly removeLastRound = output<void>();

  private readonly ids$ = toObservable(this.roundIds).pipe(filter((ids) => ids.length > 0));
  readonly round = toSignal(this.ids$.pipe(switchMap((ids) => this.tournaments.streams.roundById(ids[0]!))));
  readonly matchIds = toSignal(
    this.ids$.pipe(
      switchMap((ids) =>
        ids.length ? combineLatest(ids.map((id) => this.tournaments.streams.matchIdsByRound(id, { includeSkipped: false }))) : of([]),
      ),
      map(interleave),
    ),
    { initialValue: [] as MatchId[] },
  );
}

/** The first of every list, then the second of every list, and so on. */
export function interleave<T>(lists: readonly (readonly T[])[]): T[] {
  const longest = Math.max(0, ...lists.map((l) => l.length));
  const result: T[] = [];
  for (let i = 0; i < longest; i++) for (const list of lists) if (i < list.length) result.push(list[i]!);
  return result;
}

import { ChangeDetectionStrategy, Component, input, output } from '@angular/core';
import { toObservable, toSignal } from '@angular/core/rxjs-interop';
import { filter, switchMap } from 'rxjs';

import { RoundNameComponent } from '../../kit/atoms/round-name.component';
import { IconButtonComponent } from '../../kit/buttons';
import type { RoundId } from '../../store/records/entities';
import { injectTournaments } from '../workspace-engine';

/**
 * The header of one round card: the round's name and, on the newest round, its delete button. The
 * card's match rows follow it in the round list's virtual list.
 */
@Component({
  selector: 'app-round-list-item',
  imports: [IconButtonComponent, RoundNameComponent],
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
  `,
  styles: `
    // A fixed height: the round list places its lines without measuring them.
    :host { display: block; height: 35px; }
    .round-header { display: flex; align-items: center; justify-content: space-between; height: 100%; padding: 0 12px; }
    h4 { margin: 0; }
  `,
})
export class RoundListItemComponent {
  private readonly tournaments = injectTournaments();
  readonly roundIds = input.required<RoundId[]>();
  readonly isLast = input(false);
  readonly removeLastRoundAllowed = input(false);
  readonly removeLastRound = output<void>();

  readonly round = toSignal(
    toObservable(this.roundIds).pipe(
      filter((ids) => ids.length > 0),
      switchMap((ids) => this.tournaments.streams.roundById(ids[0]!)),
    ),
  );
}

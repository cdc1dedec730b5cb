import { ChangeDetectionStrategy, Component, computed, input } from '@angular/core';
import { toObservable, toSignal } from '@angular/core/rxjs-interop';
import { combineLatest, map, of, switchMap } from 'rxjs';

import { CardComponent } from '../../kit/dialogs';
import { ScrollbarComponent } from '../../kit/widgets/scrollbar.component';
import { getTournamentModeConfig } from '../../modes/registry';
import type { RoundId } from '../../store/records/entities';
import { injectTournaments } from '../workspace-engine';
import { RoundListItemComponent } from './round-list-item.component';

/** The round rows of one stage, one card per row, the newest marked last. */
@Component({
  selector: 'app-round-list',
  imports: [CardComponent, RoundListItemComponent, ScrollbarComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <pel-card class="round-list-card">
      <pel-scrollbar>
        @for (row of rows(); track row.join(','); let index = $index; let last = $last; let first = $first) {
          <app-round-list-item
            [roundIds]="row"
            [isLast]="config().reverseRoundOrder ? first : last"
            [removeLastRoundAllowed]="!!config().removeLastRoundAllowed"
            (removeLastRound)="removeLastRound()"
          />
        }
      </pel-scrollbar>
    </pel-card>
  `,
  styles: `
    :host { display: block; flex: 1; min-height: 0; }
    .round-list-card { height: 100%; }
  `,
})
export class RoundListComponent {
  private readonly tournaments = injectTournaments();
  readonly stageId = input.required<string>();

  private readonly stage = toSignal(toObservable(this.stageId).pipe(switchMap((id) => this.tournaments.streams.stageById(id))));
  readonly config = computed(() => getTournamentModeConfig(this.stage()?.tournamentMode ?? 'round_robin'));

  readonly rows = toSignal(
    toObservable(this.stageId).pipe(
      switchMap((id) => combineLatest([this.tournaments.streams.stageById(id), this.tournaments.streams.roundIdsByStage(id)])),
      map(([stage, rows]) => {
        const config = getTournamentModeConfig(stage.tournamentMode);
        if (!config.extraThirdPlaceMatch) return rows;
        return dropThirdPlaceRows(rows, (roundId) => this.thirdPlaceOfGroup(roundId));
      }),
    ),
    { initialValue: [] as RoundId[][] },
  );

  /** Whether the tree of the round plays for third place; the tree's own option wins over the stage's. */
  private thirdPlaceOfGroup(roundId: RoundId): boolean {
    const round = this.tournaments.reader.roundById(roundId);
    const group = this.tournaments.reader.groupById(round.groupId);
    const stage = this.tournaments.reader.stageById(round.stageId);
    return !!(group.options?.['eliminationThirdPlace'] ?? stage.options?.['eliminationThirdPlace']);
  }

  /** Failures reach the global error handler. */
  removeLastRound(): Promise<void> {
    return this.tournaments.manager.removeLastRound(this.stageId());
  }
}

/**
 * The third-place round is the row before the last; it is dropped for the trees that play none,
 * and never from a bracket of one row (its only row is the final).
 */
export function dropThirdPlaceRows(rows: RoundId[][], playsThirdPlace: (roundId: RoundId) => boolean): RoundId[][] {
  if (rows.length < 2) return rows;
  const at = rows.length - 2;
  const kept = rows[at]!.filter(playsThirdPlace);
  if (kept.length === rows[at]!.length) return rows;
  const result = [...rows];
  if (kept.length) result[at] = kept;
  else result.splice(at, 1);
  return result;
}

import { ChangeDetectionStrategy, Component, computed, input } from '@angular/core';
import { TranslatePipe } from '@ngx-translate/core';

import type { TournamentMeta } from '../../store/event-log';

const PLAYER_ENTRY_TYPES = ['single', 'monster_dyp', 'dyp'];

/** Players where a discipline enters single players, else teams. */
@Component({
  selector: 'pel-num-entities',
  imports: [TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <span class="material-symbols-rounded" aria-hidden="true">{{ players() ? 'person' : 'group' }}</span>
    @if (players()) {
      {{ 'COMMON-NUM-PLAYERS' | translate: { num: meta().numPlayers } }}
    } @else {
      {{ 'COMMON-NUM-TEAMS' | translate: { num: meta().numTeams } }}
    }
  `,
  styles: `
    :host {
      display: inline-flex;
      align-items: center;
      gap: 4px;
    }
    .material-symbols-rounded {
      font-size: 18px;
    }
  `,
})
export class NumEntitiesComponent {
  readonly meta = input.required<TournamentMeta>();
  protected readonly players = computed(() =>
    this.meta().disciplines.some((discipline) => PLAYER_ENTRY_TYPES.includes(discipline.entryType)),
  );
}

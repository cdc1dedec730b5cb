import { ChangeDetectionStrategy, Component, input } from '@angular/core';
import { TranslatePipe } from '@ngx-translate/core';

import { IconComponent } from '../../kit/buttons/icon.component';
import type { SimplePlayer } from '../../kit/search/simple-player';
import { SelectedCheckinDbPlayerComponent } from './selected-checkin-db-player.component';

/** The players chosen so far for the entry, and a placeholder for the next one while the team is not complete. */
@Component({
  selector: 'app-selected-checkin-players',
  imports: [IconComponent, SelectedCheckinDbPlayerComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: { '[style.grid-template-columns]': "'repeat(' + playersPerTeam() + ', minmax(0, 1fr))'" },
  template: `
    @for (player of players(); track player._id) {
      <app-selected-checkin-db-player [selection]="player" />
    }
    @if (playersPerTeam() > players().length) {
      <div class="placeholder">
        <pel-icon icon="info" />
        {{ 'CHECK_IN-PLAYERS_PLACEHOLDER' | translate: { player: players().length + 1 } }}
      </div>
    }
  `,
  styles: `
    :host { display: grid; gap: 12px; height: 101px; }
    .placeholder {
      display: flex; align-items: center; justify-content: center; gap: 8px; border-radius: 12px;
      border: 2px dotted var(--foreground-fg-muted); text-transform: uppercase; color: var(--foreground-fg-muted);
    }
  `,
})
export class SelectedCheckinPlayersComponent {
  readonly players = input.required<readonly SimplePlayer[]>();
  readonly playersPerTeam = input.required<number>();
}

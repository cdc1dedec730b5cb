import { ChangeDetectionStrategy, Component, input } from '@angular/core';
import { TranslatePipe } from '@ngx-translate/core';

import { ProgressBarComponent } from './progress-bar.component';

/** The first large synchronisation: how many tournaments are downloaded so far. */
@Component({
  selector: 'app-tournament-sync-progress',
  imports: [TranslatePipe, ProgressBarComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <div class="cloud" aria-hidden="true">
      <span class="material-symbols-rounded cloud-icon">cloud</span>
      <span class="material-symbols-rounded arrows">sync</span>
    </div>
    <h3>{{ 'TOURNAMENT_LIST-SYNC_PROGRESS-TITLE' | translate }}</h3>
    <pel-progress-bar [current]="current()" [max]="max()" />
    <p>{{ 'TOURNAMENT_LIST-SYNC_PROGRESS-TEXT' | translate: { current: current(), max: max() } }}</p>
  `,
  styles: `
    :host {
      display: flex;
      flex-direction: column;
      align-items: center;
      gap: 12px;
      padding: 32px;
    }
    pel-progress-bar {
      width: 320px;
    }
    .cloud {
      position: relative;
      width: 96px;
      height: 72px;
    }
    .cloud-icon {
      font-size: 96px;
      color: var(--mat-sys-primary, #4657bb);
      opacity: 0.3;
    }
    .arrows {
      position: absolute;
      left: 36px;
      top: 28px;
      font-size: 28px;
      animation: turn 2s linear infinite;
    }
    @keyframes turn {
      to {
        transform: rotate(360deg);
      }
    }
  `,
})
export class TournamentSyncProgressComponent {
  readonly current = input.required<number>();
  readonly max = input.required<number>();
}

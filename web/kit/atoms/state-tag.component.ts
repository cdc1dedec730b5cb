import { ChangeDetectionStrategy, Component, computed, input } from '@angular/core';
import { TranslatePipe } from '@ngx-translate/core';

import type { TournamentState } from '../../store/records/entities';

const STATE_COLORS: Partial<Record<TournamentState, string>> = {
  planned: 'red',
  ready: 'petrol',
  'check-in': 'petrol',
  running: 'green',
  'pre-registration': 'blue',
};

/** A pill naming a tournament's state, coloured by state. */
@Component({
  selector: 'pel-state-tag',
  imports: [TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `<span class="pel-state-tag" [class]="colorClass()">{{ 'COMMON-TOURNAMENT_STATE-' + state() | translate }}</span>`,
  styles: `
    .pel-state-tag {
      position: relative; display: inline-block; border-radius: 12px; font-size: 14px; font-weight: 500;
      text-transform: capitalize; padding: 4px 14px 4px 20px; white-space: nowrap;
      color: rgb(var(--tag-rgb)); background: rgba(var(--tag-rgb), 0.16);
    }
    .pel-state-tag::before {
      content: ''; position: absolute; left: 8px; top: 50%; width: 4px; height: 4px; margin-top: -2px;
      border-radius: 50%; background: currentColor;
    }
    .pel-state-tag.state-muted { color: var(--muted-foreground); background: var(--muted-background); }
    .state-red { --tag-rgb: var(--modi-red-rgb); }
    .state-petrol { --tag-rgb: var(--modi-petrol-rgb); }
    .state-green { --tag-rgb: var(--modi-green-rgb); }
    .state-blue { --tag-rgb: var(--modi-blue-rgb); }
  `,
})
export class StateTagComponent {
  readonly state = input<TournamentState | undefined>();
  readonly colorClass = computed(() => {
    const state = this.state();
    const color = state ? STATE_COLORS[state] : undefined;
    return 'pel-state-tag state-' + (color ?? 'muted');
  });
}

import { ChangeDetectionStrategy, Component, input } from '@angular/core';
import { TranslatePipe } from '@ngx-translate/core';

import { CounterBadgeComponent } from './counter-badge.component';

/** A headline followed by a counter badge. */
@Component({
  selector: 'pel-counter-headline',
  imports: [CounterBadgeComponent, TranslatePipe],
  template: `
    <h2>
      {{ headline() ?? '' | translate }}
      @if (counterVisible()) {
        <pel-counter-badge [value]="count() ?? 0" />
      }
    </h2>
  `,
  styles: `h2 { display: flex; align-items: center; gap: 8px; }`,
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class CounterHeadlineComponent {
  readonly headline = input<string>();
  readonly count = input<number | string>();
  readonly counterVisible = input(true);
}

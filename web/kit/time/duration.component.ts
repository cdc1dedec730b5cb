import { ChangeDetectionStrategy, Component, computed, inject, input } from '@angular/core';
import { toObservable, toSignal } from '@angular/core/rxjs-interop';
import { combineLatest, filter, map } from 'rxjs';

import { startMillis } from '../pickers/long-match-tint';
import { clockText, durationParts, letterParts, type DurationFormat } from './duration';
import { TickService } from './tick.service';

/** The time elapsed since `date`, redrawn on every `updateTimeDivider`-th tick of the shared clock; empty without a date. */
@Component({
  selector: 'pel-duration',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    @if (parts(); as parts) {
      @if (format() === 'clock') {
        {{ clock(parts) }}
      } @else {
        @for (part of letters(parts); track part.unit) {
          <abbr [title]="part.title">{{ part.value }}{{ part.unit }}</abbr>{{ $last ? '' : ' ' }}
        }
      }
    }
  `,
})
export class DurationComponent {
  readonly date = input.required<string | number | Date | null | undefined>();
  readonly updateTimeDivider = input(1);
  readonly format = input<DurationFormat>('letter');

  private readonly elapsed = toSignal(
    combineLatest([toObservable(this.date), inject(TickService).fiveSeconds$, toObservable(this.updateTimeDivider)]).pipe(
      filter((_, index) => index % Math.max(1, this.updateTimeDivider()) === 0),
      map(([date, now]) => {
        const start = startMillis(date);
        return start === undefined ? undefined : now - start;
      }),
    ),
  );
  protected readonly parts = computed(() => {
    const elapsed = this.elapsed();
    return elapsed === undefined ? undefined : durationParts(elapsed);
  });
  protected readonly clock = clockText;
  protected readonly letters = letterParts;
}

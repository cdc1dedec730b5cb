import { ChangeDetectionStrategy, Component, inject, input } from '@angular/core';
import { toObservable, toSignal } from '@angular/core/rxjs-interop';
import { combineLatest, filter, map } from 'rxjs';

import { clockText, durationParts, letterParts, type DurationFormat } from './match-row-texts';
import { TickService } from './tick.service';

/** The time elapsed since `date`, redrawn on every `updateTimeDivider`-th tick. */
@Component({
  selector: 'pel-duration',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    @if (parts(); as parts) {
      @if (format() === 'clock') {
        {{ clock(parts) }}
      } @else {
        @for (part of letters(parts); track part.unit) {
          <abbr [title]="part.title">{{ part.value }}{{ part.unit }}</abbr>
        }
      }
    }
  `,
})
export class DurationComponent {
  readonly date = input.required<string | number | Date>();
  readonly updateTimeDivider = input(1);
  readonly format = input<DurationFormat>('letter');

  private readonly ticks = inject(TickService).fiveSeconds$;
  protected readonly parts = toSignal(
    combineLatest([toObservable(this.date), this.ticks, toObservable(this.updateTimeDivider)]).pipe(
      filter((_, index) => index % Math.max(1, this.updateTimeDivider()) === 0),
      map(([date, now]) => durationParts(now - new Date(date).getTime())),
    ),
  );
  protected readonly clock = clockText;
  protected readonly letters = letterParts;
}

import { ChangeDetectionStrategy, Component, computed, input } from '@angular/core';
import { toObservable, toSignal } from '@angular/core/rxjs-interop';
import { combineLatest, filter, map, timer } from 'rxjs';

import { startMillis } from '../kit/pickers/long-match-tint';

export type DurationFormat = 'letter' | 'clock';

interface DurationPart {
  value: number;
  unit: 'd' | 'h' | 'm' | 's';
  title: string;
}

const TICK_MS = 5_000;
const TITLES = { d: 'Days', h: 'Hours', m: 'Minutes', s: 'Seconds' } as const;

/** Days, hours, minutes and seconds from the first that is above zero; seconds rounded up to a multiple of 5. */
export function durationParts(elapsedMs: number): DurationPart[] {
  const s = 5 * Math.ceil(Math.max(0, elapsedMs) / 1000 / 5);
  const values = [Math.floor(s / 86_400), Math.floor(s / 3_600) % 24, Math.floor(s / 60) % 60, s % 60];
  const units = ['d', 'h', 'm', 's'] as const;
  const first = values.findIndex((value, i) => value > 0 || i === 3);
  return values.slice(first).map((value, i) => ({ value, unit: units[first + i]!, title: TITLES[units[first + i]!] }));
}

/** "01:05" from the same parts; a single value gets a 0 in front. */
export function clockText(parts: readonly DurationPart[]): string {
  const values = parts.map((p) => p.value);
  if (values.length === 1) values.unshift(0);
  return values.map((v) => String(v).padStart(2, '0')).join(':');
}

/** The time elapsed since `date`, redrawn every 5 seconds (or every n-th tick). */
@Component({
  selector: 'pel-duration',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    @if (parts(); as parts) {
      @if (format() === 'clock') {
        {{ clock() }}
      } @else {
        @for (part of parts.slice(0, 2); track part.unit) {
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
    combineLatest([toObservable(this.date), timer(0, TICK_MS), toObservable(this.updateTimeDivider)]).pipe(
      filter((_, index) => index % Math.max(1, this.updateTimeDivider()) === 0),
      map(([date]) => {
        const start = startMillis(date);
        return start === undefined ? undefined : Date.now() - start;
      }),
    ),
  );
  readonly parts = computed(() => {
    const elapsed = this.elapsed();
    return elapsed === undefined ? undefined : durationParts(elapsed);
  });
  readonly clock = computed(() => clockText(this.parts() ?? []));
}

import { ChangeDetectionStrategy, Component, effect, ElementRef, input, viewChild } from '@angular/core';

/** The counted number of a badge value: 0 when empty, the sum of the parts of "12 + 3". */
export function countedNumber(value: number | string | null | undefined): number {
  if (value === null || value === undefined || value === '') return 0;
  if (typeof value === 'number') return value;
  return value.split(' + ').reduce((sum, part) => sum + (Number.parseInt(part, 10) || 0), 0);
}

/** A small count that pulses whenever the counted number rises or falls. */
@Component({
  selector: 'pel-counter-badge',
  template: '<span #text class="text">{{ value() }}</span>',
  styles: `
    :host { display: inline-flex; padding: 0 8px; border-radius: 10px; font-size: 12px; font-weight: 500;
      background: color-mix(in srgb, var(--mat-sys-secondary) 15%, transparent); }
    .text { display: inline-block; }
  `,
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class CounterBadgeComponent {
  readonly value = input<number | string>(0);

  private readonly text = viewChild.required<ElementRef<HTMLElement>>('text');
  private counted?: number;

  constructor() {
    effect(() => {
      const counted = countedNumber(this.value());
      const previous = this.counted;
      this.counted = counted;
      if (previous !== undefined && previous !== counted) this.pulse();
    });
  }

  private pulse(): void {
    const element = this.text().nativeElement;
    // Web animations are missing in some test environments; the count still shows.
    element.animate?.(
      [
        { transform: 'scale(1)', easing: 'ease-out' },
        { transform: 'scale(1.75)', offset: 0.25, easing: 'ease-out' },
        { transform: 'scale(1)' },
      ],
      { duration: 200 },
    );
  }
}

import { afterNextRender, ChangeDetectionStrategy, Component, ElementRef, inject, input, output } from '@angular/core';

import { SlimeyPointsSelectorComponent } from '../../kit/pickers/slimey-points-selector.component';
import type { MatchConfiguration } from '../../modes/core';
import { setPoints, type SetPair } from './completion-rules';
import { TypedNumber } from './typed-number';

/** One set as two points pickers growing away from the middle; a pick fills in the other side. */
@Component({
  selector: 'app-set-points-input',
  imports: [SlimeyPointsSelectorComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <div class="side left" tabindex="0" (keydown)="onKey($event, 0)">
      <pel-slimey-points-selector [max]="max()" [points]="set()[0]" [reverse]="true" (pointsChanged)="pick(0, $event)" />
    </div>
    <div class="values">
      <span class="value left-value">{{ set()[0] ?? '-' }}</span> : <span class="value right-value">{{ set()[1] ?? '-' }}</span>
    </div>
    <div class="side right" tabindex="0" (keydown)="onKey($event, 1)">
      <pel-slimey-points-selector [max]="max()" [points]="set()[1]" (pointsChanged)="pick(1, $event)" />
    </div>
  `,
  styles: `
    :host { display: flex; align-items: center; width: 795px; max-width: 100%; margin: 0 auto; }
    .side { flex: 1; min-width: 0; border-radius: 8px; outline: none; }
    .side:focus-visible { box-shadow: 0 0 0 2px var(--accent-primary); }
    .values { flex: none; width: 100px; text-align: center; font-stretch: condensed; font-size: 18px; }
  `,
})
export class SetPointsInputComponent {
  readonly set = input.required<SetPair>();
  readonly config = input.required<MatchConfiguration>();
  /** The side to focus once the row is shown: a changed set is drawn as a new row, and typing goes on there. */
  readonly focusSide = input<0 | 1>();
  readonly pointsChanged = output<SetPair>();
  readonly sidePicked = output<0 | 1>();
  private readonly typed = inject(TypedNumber);
  private readonly host: HTMLElement = inject(ElementRef).nativeElement;

  constructor() {
    afterNextRender(() => {
      const side = this.focusSide();
      if (side !== undefined) this.host.querySelectorAll<HTMLElement>('.side')[side]?.focus();
    });
  }

  max(): number {
    return this.config().quickEntry ? 1 : this.config().numPoints;
  }

  pick(side: 0 | 1, value: number): void {
    this.sidePicked.emit(side);
    this.pointsChanged.emit(setPoints(this.set(), side, value, this.config()));
  }

  /** Digits typed on a focused side pick that value: "1" then "3" picks 13. */
  onKey(event: KeyboardEvent, side: 0 | 1): void {
    const value = this.typed.type(event.key, this.max() + 50);
    if (value === undefined) return;
    event.preventDefault();
    this.pick(side, value);
  }
}

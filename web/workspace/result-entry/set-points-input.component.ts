import { ChangeDetectionStrategy, Component, ElementRef, inject, input, output } from '@angular/core';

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
  readonly pointsChanged = output<SetPair>();
  private readonly host: HTMLElement = inject(ElementRef).nativeElement;
  private readonly typed = new TypedNumber();
  /** The set as it was when the number being typed began: each digit completes that set anew. */
  private typedFrom: SetPair = [null, null];
  /**
   * The set as last sent: keys come faster than the dialog draws, and a key read against the set as
   * last drawn would undo the one before it (8, Tab, 1 would read 1 against - : -, not 8 : 13).
   */
  private sent?: { drawn: SetPair; set: SetPair };

  max(): number {
    return this.config().quickEntry ? 1 : this.config().numPoints;
  }

  pick(side: 0 | 1, value: number): void {
    this.typed.reset();
    this.send(setPoints(this.current(), side, value, this.config()));
  }

  /** The set with every change sent so far, drawn or not; a set drawn anew from elsewhere wins. */
  private current(): SetPair {
    const drawn = this.set();
    return this.sent?.drawn === drawn ? this.sent.set : drawn;
  }

  private send(set: SetPair): void {
    this.sent = { drawn: this.set(), set };
    this.pointsChanged.emit(set);
  }

  focusSide(side: 0 | 1): void {
    this.host.querySelectorAll<HTMLElement>('.side')[side]?.focus();
  }

  /**
   * Digits typed on a side are one number: "1" then "3" gives 13, and the other side is filled in as
   * for 13, not kept from the 1. The arrow keys move to the other side.
   */
  onKey(event: KeyboardEvent, side: 0 | 1): void {
    if (event.key === 'ArrowLeft' || event.key === 'ArrowRight') {
      event.preventDefault();
      this.typed.reset();
      this.focusSide(event.key === 'ArrowLeft' ? 0 : 1);
      return;
    }
    const typed = this.typed.type(event.key, this.max() + 50, side);
    if (!typed) return;
    event.preventDefault();
    if (typed.started) this.typedFrom = this.current();
    this.send(setPoints(this.typedFrom, side, typed.value, this.config()));
  }
}

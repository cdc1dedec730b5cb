import { ChangeDetectionStrategy, Component, computed, input } from '@angular/core';

import { pointsFromEncounters } from '../../management/evaluation/result-validation';
import type { SetScore } from '../../store/records/entities';

/** "13 : 7" with a triangle on the winning side; both sides on a draw. */
@Component({
  selector: 'pel-match-result',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <div class="pel-match-result" [class.left]="marker().left" [class.right]="marker().right" [class.draw]="marker().left && marker().right">
      <span>{{ text()[0] }}</span><span class="colon">:</span><span>{{ text()[1] }}</span>
    </div>
  `,
  styles: `
    :host { display: flex; justify-content: center; }
    .pel-match-result {
      position: relative; display: flex; align-items: center; justify-content: center; width: 61px; height: 32px;
      box-sizing: border-box; background: var(--on-card-background); font-size: 14px; font-stretch: condensed;
    }
    .colon { margin: 0 4px; }
    .left::before, .right::after { content: ''; position: absolute; top: 0; border: 16px solid transparent; }
    .left::before { right: 100%; border-right-color: var(--on-card-background); border-left-width: 0; }
    .right::after { left: 100%; border-left-color: var(--on-card-background); border-right-width: 0; }
    .left { border-top-right-radius: 4px; border-bottom-right-radius: 4px; }
    .right { border-top-left-radius: 4px; border-bottom-left-radius: 4px; }
    .draw { border-radius: 0; }
  `,
})
export class MatchResultComponent {
  readonly encounters = input<SetScore[][]>([]);
  readonly points = computed(() => pointsFromEncounters(this.encounters()));
  readonly text = computed(() => this.points().map((value) => (value === undefined ? '-' : String(value))));
  readonly marker = computed(() => {
    const [left, right] = this.points();
    if (left === undefined || right === undefined) return { left: false, right: false };
    return { left: left >= right, right: right >= left };
  });
}

import { ChangeDetectionStrategy, Component, computed, input, output } from '@angular/core';

import { injectLiveTranslator } from '../../kit/atoms/live-translator';
import { SlimeySelectorComponent, type SlimeyItem } from '../../kit/pickers/slimey-selector.component';
import type { MatchConfiguration } from '../../modes/core';
import { quickChoiceOf, quickSetOf, type QuickChoice, type SetPair } from './completion-rules';

/** One quick-entry set: the winner, or a draw where draws are allowed. */
@Component({
  selector: 'app-set-quick-entry',
  imports: [SlimeySelectorComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `<pel-slimey-selector [items]="items()" [value]="choice()" (valueChanged)="choose($event)" />`,
  styles: `:host { display: flex; justify-content: center; width: 795px; max-width: 100%; margin: 0 auto; }`,
})
export class SetQuickEntryComponent {
  private readonly translator = injectLiveTranslator();
  readonly set = input.required<SetPair>();
  readonly config = input.required<MatchConfiguration>();
  readonly entries = input.required<[string, string]>();
  readonly pointsChanged = output<SetPair>();

  readonly choice = computed(() => quickChoiceOf(this.set()));
  readonly items = computed<SlimeyItem<QuickChoice>[]>(() => {
    const [left, right] = this.entries();
    const draw = !!this.config().draw;
    return [
      { value: 'left', label: left },
      { value: 'draw', label: this.translator()(draw ? 'COMMON-DRAW' : 'COMMON-VS'), disabled: !draw },
      { value: 'right', label: right },
    ];
  });

  choose(choice: QuickChoice | null): void {
    if (choice) this.pointsChanged.emit(quickSetOf(choice));
  }
}

import { ChangeDetectionStrategy, Component, computed, input } from '@angular/core';

import type { Round } from '../../store/records/entities';
import { DEFAULT_ROUND_NAME_KEY, formatRoundName } from './labels';
import { injectLiveTranslator } from './live-translator';

@Component({
  selector: 'pel-round-name',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `{{ text() }}`,
})
export class RoundNameComponent {
  private readonly translator = injectLiveTranslator();

  readonly round = input.required<Pick<Round, 'index' | 'name' | 'nameParams'>>();
  readonly short = input(false);
  readonly defaultKey = input(DEFAULT_ROUND_NAME_KEY);

  readonly text = computed(() =>
    formatRoundName(this.translator(), this.round(), { short: this.short(), defaultKey: this.defaultKey() }),
  );
}

import { ChangeDetectionStrategy, Component, computed, inject, input } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import { TranslateService } from '@ngx-translate/core';
import { merge } from 'rxjs';

import type { Round } from '../../store/records/entities';
import { DEFAULT_ROUND_NAME_KEY, formatRoundName } from './labels';

@Component({
  selector: 'pel-round-name',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `{{ text() }}`,
})
export class RoundNameComponent {
  private readonly translate = inject(TranslateService);
  /** Ticks whenever texts may read differently. */
  private readonly texts = toSignal(merge(this.translate.onLangChange, this.translate.onTranslationChange));

  readonly round = input.required<Pick<Round, 'index' | 'name' | 'nameParams'>>();
  readonly short = input(false);
  readonly defaultKey = input(DEFAULT_ROUND_NAME_KEY);

  readonly text = computed(() => {
    this.texts();
    return formatRoundName((key, params) => this.translate.instant(key, params), this.round(), {
      short: this.short(),
      defaultKey: this.defaultKey(),
    });
  });
}

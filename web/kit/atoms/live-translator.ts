import { computed, inject, type Signal } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import { TranslateService } from '@ngx-translate/core';
import { merge } from 'rxjs';

import type { Translator } from './labels';

/**
 * A translator that is replaced whenever texts may read differently (another language, texts loaded),
 * so that a `computed()` label which calls it follows the language. Call in an injection context.
 */
export function injectLiveTranslator(): Signal<Translator> {
  const translate = inject(TranslateService);
  const texts = toSignal(merge(translate.onLangChange, translate.onTranslationChange));
  return computed(() => {
    texts();
    return (key, params) => translate.instant(key, params) as string;
  });
}

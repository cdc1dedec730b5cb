import { Directive, TemplateRef, ViewContainerRef, effect, inject } from '@angular/core';

import { AppConfigService } from '../../shell/config';
import { LIST_SESSION } from '../list-ports';

/** Renders its content only in the table-soccer edition and for users of the federation group. */
@Directive({ selector: '[appGnvbOnly]' })
export class GnvbOnlyDirective {
  constructor() {
    const template = inject(TemplateRef);
    const container = inject(ViewContainerRef);
    const session = inject(LIST_SESSION);
    const tableSoccer = inject(AppConfigService).getSport() === 'table_soccer';
    effect(() => {
      const shown = tableSoccer && session.user()?.gnvb === true;
      if (shown && container.length === 0) container.createEmbeddedView(template);
      if (!shown) container.clear();
    });
  }
}

import { afterRenderEffect, ChangeDetectionStrategy, Component, computed, ElementRef, inject, input, SecurityContext } from '@angular/core';
import { DomSanitizer } from '@angular/platform-browser';

import type { DisplayWidget } from '../../config';
import type { DisplayWidgetControlValues } from '../../channel/display-channel-messages';
import { resolveWidgetConfig, USER_TEXT } from '../../registry';
import { safeMarkdownToHtml, userTextMarkdown } from './safe-markdown';

/** The message typed in the remote control, the same on every screen. */
@Component({
  selector: 'display-app-user-text-widget',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `<div
    #text
    class="user-text markdown"
    [style.font-size.px]="options()['fontSize']"
    [style.text-align]="options()['align']"
    [style.column-count]="options()['columnCount']"
  ></div>`,
})
export class UserTextWidgetComponent {
  readonly config = input.required<DisplayWidget>();
  readonly displayWidgetControlValues = input<DisplayWidgetControlValues>({});

  private readonly sanitizer = inject(DomSanitizer);
  private readonly host: HTMLElement = inject(ElementRef).nativeElement;
  protected readonly options = computed(() => resolveWidgetConfig(USER_TEXT, this.config(), this.displayWidgetControlValues()).options);

  constructor() {
    afterRenderEffect(() => {
      const html = safeMarkdownToHtml(userTextMarkdown(String(this.options()['globalUserText'] ?? '')));
      const target = this.host.querySelector('.user-text');
      if (target) target.innerHTML = this.sanitizer.sanitize(SecurityContext.HTML, html) ?? '';
    });
  }
}

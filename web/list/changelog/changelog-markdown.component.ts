import { ChangeDetectionStrategy, Component, computed, input } from '@angular/core';

import { openExternalUrl } from '../../shell/desktop';
import { externalLinkOf, renderChangelogMarkdown } from './changelog-markdown';

/** Release-note Markdown, sanitised; its links open in the system browser. */
@Component({
  selector: 'pel-changelog-markdown',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `<div class="markdown" [innerHTML]="html()" (click)="onClick($event)"></div>`,
  styleUrl: './changelog-markdown.component.scss',
})
export class ChangelogMarkdownComponent {
  readonly text = input<string | undefined>('');
  protected readonly html = computed(() => renderChangelogMarkdown(this.text()));

  protected onClick(event: MouseEvent): void {
    const anchor = (event.target as Element | null)?.closest?.('a');
    if (!anchor) return;
    event.preventDefault();
    const url = externalLinkOf(anchor);
    if (url) void openExternalUrl(url);
  }
}

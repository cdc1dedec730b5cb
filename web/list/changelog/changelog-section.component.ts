import { ChangeDetectionStrategy, Component, computed, input } from '@angular/core';
import { TranslatePipe } from '@ngx-translate/core';

import type { ChangelogItem, ChangelogSectionType } from './changelog';
import { ChangelogMarkdownComponent } from './changelog-markdown.component';

const PILLS: Record<ChangelogSectionType, { icon: string; label: string; color: string }> = {
  impr: { icon: 'keyboard_double_arrow_up', label: 'TOURNAMENT_LIST-CHANGELOG_IMPROVEMENTS', color: 'improvements' },
  new: { icon: 'star_border', label: 'TOURNAMENT_LIST-CHANGELOG_NEW', color: 'new' },
  bugs: { icon: 'bug_report', label: 'TOURNAMENT_LIST-CHANGELOG_BUGS', color: 'bugs' },
};

/** One kind of change of a release: its pill, then one bullet per change. */
@Component({
  selector: 'pel-changelog-section',
  imports: [TranslatePipe, ChangelogMarkdownComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <span class="changelog-pill" [class]="'changelog-pill changelog-' + pill().color">
      <span class="material-symbols-rounded" aria-hidden="true">{{ pill().icon }}</span>
      {{ pill().label | translate }}
    </span>
    <ul>
      @for (item of items(); track $index) {
        <li>
          @if (item.descriptionMarkdown) {
            <pel-changelog-markdown [text]="item.descriptionMarkdown" />
          } @else {
            {{ item.internalSummary }}
          }
        </li>
      }
    </ul>
  `,
  styleUrl: './changelog-section.component.scss',
})
export class ChangelogSectionComponent {
  readonly type = input.required<ChangelogSectionType>();
  readonly items = input.required<ChangelogItem[]>();
  protected readonly pill = computed(() => PILLS[this.type()]);
}

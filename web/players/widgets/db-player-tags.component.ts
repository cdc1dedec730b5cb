import { ChangeDetectionStrategy, Component, computed, input } from '@angular/core';
import { MatTooltip } from '@angular/material/tooltip';
import { TranslatePipe } from '@ngx-translate/core';

import { IconComponent } from '../../kit/buttons/icon.component';
import { CATEGORY_ICONS, CATEGORY_NAMES, CATEGORY_SHORT_NAMES, SOURCE_TAGS } from './player-labels';

/** What the tag row reads of a federation or local record. */
export interface TaggedRecord {
  source?: string;
  nationalLicence?: string;
  categories?: readonly string[];
}

/** The source badge and the category badges of a player record. */
@Component({
  selector: 'app-db-player-tags',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [IconComponent, MatTooltip, TranslatePipe],
  styleUrl: './player-tags.scss',
  host: { class: 'db-player-tags' },
  template: `
    @if (sourceTag(); as tag) {
      <span class="pel-simple-tag" [class]="tag.className" [matTooltip]="tag.tooltip ? (tag.tooltip | translate: { license: tag.licence }) : ''">{{ tag.text }}</span>
    }
    @for (category of categoryTags(); track category.name) {
      <span class="pel-simple-tag categories" [class.icon]="!!category.icon" [matTooltip]="category.tooltip | translate">
        @if (category.icon) {
          <pel-icon [icon]="category.icon" />
        } @else {
          {{ category.short | translate }}
        }
      </span>
    }
  `,
})
export class DbPlayerTagsComponent {
  readonly extPlayer = input<TaggedRecord | null | undefined>();

  protected readonly sourceTag = computed(() => {
    const record = this.extPlayer();
    const known = record?.source ? SOURCE_TAGS[record.source] : undefined;
    if (!record || !known) return undefined;
    const licence = known.className === 'gnvb' ? record.nationalLicence : undefined;
    return { ...known, text: licence ? `${known.text} - ${licence}` : known.text, tooltip: licence ? 'PLAYER_DB-PLAYER_LICENSE' : '', licence };
  });

  protected readonly categoryTags = computed(() =>
    (this.extPlayer()?.categories ?? []).map((name) => ({
      name,
      icon: CATEGORY_ICONS[name],
      short: CATEGORY_SHORT_NAMES[name] ?? name,
      tooltip: CATEGORY_NAMES[name] ?? name,
    })),
  );
}

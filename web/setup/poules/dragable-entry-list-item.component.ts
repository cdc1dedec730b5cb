import { ChangeDetectionStrategy, Component, input } from '@angular/core';

import { IconComponent } from '../../kit/buttons';
import { EntryNameComponent } from '../../workspace/entry-name/entry-name.component';

/** One draggable entry row, with its seed number where the list has one. */
@Component({
  selector: 'app-dragable-entry-list-item',
  imports: [EntryNameComponent, IconComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <pel-icon class="handle" icon="drag_indicator" />
    <app-entry-name class="name" [entryId]="entryId()" [interactive]="false" />
    <!-- A template's "?." gives null, not undefined, for a list without seed numbers; seeds start at 1. -->
    @if (seedNumber(); as seed) {
      <span class="seed">#{{ seed }}</span>
    }
  `,
  styles: `
    :host { display: flex; align-items: center; gap: 8px; padding: 8px 4px; border-bottom: 1px solid var(--foreground-fg-lines); cursor: grab; background: inherit; }
    .name { flex: 1; min-width: 0; font-size: 14px; font-weight: 500; }
    .seed { font-size: 12px; color: var(--muted-foreground); }
    .handle { color: var(--muted-foreground); }
  `,
})
export class DragableEntryListItemComponent {
  readonly entryId = input.required<string>();
  readonly seedNumber = input<number | null>();
}

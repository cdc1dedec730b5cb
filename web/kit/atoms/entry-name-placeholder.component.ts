import { NgComponentOutlet } from '@angular/common';
import { ChangeDetectionStrategy, Component, computed, inject, input } from '@angular/core';

import type { EntryId, Match } from '../../store/entities';
import { ENTRY_NAME_COMPONENT } from './atom-sources';

/** Shows an entry's name with whichever entry-name component this window binds. */
@Component({
  selector: 'pel-entry-name-placeholder',
  imports: [NgComponentOutlet],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `<ng-container *ngComponentOutlet="component; inputs: inputs()" />`,
})
export class EntryNamePlaceholderComponent {
  readonly component = inject(ENTRY_NAME_COMPONENT);
  readonly entryId = input.required<EntryId | readonly EntryId[]>();
  readonly vertical = input(false);
  readonly align = input<'left' | 'right'>('left');
  readonly entryFeeEnabled = input(false);
  readonly disciplineId = input<string>();
  readonly match = input<Match>();

  readonly inputs = computed(() => ({
    entryId: this.entryId(),
    vertical: this.vertical(),
    align: this.align(),
    entryFeeEnabled: this.entryFeeEnabled(),
    disciplineId: this.disciplineId(),
    match: this.match(),
  }));
}

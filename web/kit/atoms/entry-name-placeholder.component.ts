import { NgComponentOutlet } from '@angular/common';
import { ChangeDetectionStrategy, Component, computed, inject } from '@angular/core';

import { EntryNameInputs } from './entry-name-inputs';
import { ENTRY_NAME_COMPONENT } from './atom-sources';

/** Shows an entry's name with whichever entry-name component this window binds. */
@Component({
  selector: 'pel-entry-name-placeholder',
  imports: [NgComponentOutlet],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `<ng-container *ngComponentOutlet="component; inputs: inputs()" />`,
})
export class EntryNamePlaceholderComponent extends EntryNameInputs {
  readonly component = inject(ENTRY_NAME_COMPONENT);

  readonly inputs = computed(() => ({
    entryId: this.entryId(),
    vertical: this.vertical(),
    align: this.align(),
    entryFeeEnabled: this.entryFeeEnabled(),
    disciplineId: this.disciplineId(),
    match: this.match(),
  }));
}

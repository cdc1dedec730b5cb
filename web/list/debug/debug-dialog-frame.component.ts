import { ChangeDetectionStrategy, Component, inject } from '@angular/core';
import { MatDialogRef } from '@angular/material/dialog';

import { ButtonComponent } from '../../kit/buttons/button.component';
import { DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent } from '../../kit/dialogs/dialog.component';

/**
 * The frame of the hidden maintenance dialogs (the list's and the player database's): the title
 * "Debug", the dialog's own buttons in a column, and Cancel, which closes the dialog.
 */
@Component({
  selector: 'app-debug-dialog-frame',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [ButtonComponent, DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent],
  template: `
    <pel-dialog>
      <pel-dialog-header title="Debug" (close)="dialogRef.close()" />
      <pel-dialog-content>
        <div class="column"><ng-content /></div>
      </pel-dialog-content>
      <pel-dialog-actions>
        <pel-button label="COMMON-BTN-CANCEL" appearance="tertiary" (click)="dialogRef.close()" />
      </pel-dialog-actions>
    </pel-dialog>
  `,
  styles: `
    :host { display: contents; }
    .column { display: flex; flex-direction: column; gap: 1rem; }
  `,
})
export class DebugDialogFrameComponent {
  protected readonly dialogRef = inject(MatDialogRef);
}

import { ChangeDetectionStrategy, Component, inject } from '@angular/core';
import { MatDialogRef } from '@angular/material/dialog';

import { ButtonComponent } from '../../kit/buttons/button.component';
import { DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent } from '../../kit/dialogs';
import { APP_DEBUG_SERVICE } from '../../list/debug/app-debug-token';
import { Logger } from '../../shell/logging';

/** The player database's hidden maintenance dialog: local player records get the source `local` again. */
@Component({
  // The tournament list's debug dialog has the same selector; both are only ever opened as dialogs.
  selector: 'app-tournament-list-debug-dialog',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [ButtonComponent, DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent],
  template: `
    <pel-dialog data-test="player-db-debug">
      <pel-dialog-header title="Debug" (close)="dialogRef.close()" />
      <pel-dialog-content>
        <div class="column">
          <pel-button data-test="fix-source" label="Fix LocalDB Source" appearance="primary" (click)="fixPlayerDBSource()" />
        </div>
      </pel-dialog-content>
      <pel-dialog-actions>
        <pel-button label="COMMON-BTN-CANCEL" appearance="tertiary" (click)="dialogRef.close()" />
      </pel-dialog-actions>
    </pel-dialog>
  `,
  styles: `
    .column { display: flex; flex-direction: column; gap: 1rem; }
  `,
})
export class PlayerDbDebugDialogComponent {
  protected readonly dialogRef = inject(MatDialogRef<PlayerDbDebugDialogComponent>);
  private readonly log = Logger.get('PlayerDbDebugDialogComponent');
  private readonly debug = inject(APP_DEBUG_SERVICE);

  protected fixPlayerDBSource(): void {
    this.log.info('Fixing player DB source');
    this.debug.fixPlayerDBSource().catch((error: unknown) => this.log.error('Error fixing player DB source', error));
  }
}

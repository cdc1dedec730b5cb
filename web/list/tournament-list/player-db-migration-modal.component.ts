import { ChangeDetectionStrategy, Component, inject } from '@angular/core';
import { MatDialogRef } from '@angular/material/dialog';

import { ButtonComponent } from '../../kit/buttons/button.component';
import { DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent, MarkdownComponent } from '../../kit/dialogs';

/** Tells a user of the former player-database choice that it was reset: false to dismiss, true to go to the organisations. */
@Component({
  selector: 'app-player-db-migration-modal',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [ButtonComponent, DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent, MarkdownComponent],
  template: `
    <pel-dialog dialogStyle="info" data-test="player-db-migration">
      <pel-dialog-header title="PLAYER_DB-MIGRATION_TITLE" (close)="dialogRef.close()" />
      <pel-dialog-content>
        <pel-markdown text="PLAYER_DB-MIGRATION_DESCRIPTION" />
      </pel-dialog-content>
      <pel-dialog-actions>
        <pel-button data-test="migration-dismiss" label="COMMON-DISMISS" appearance="tertiary" (click)="dialogRef.close(false)" />
        <pel-button data-test="migration-settings" label="PLAYER_DB-MIGRATION_BTN_ORGANIZATIONS" size="large" appearance="primary" (click)="dialogRef.close(true)" />
      </pel-dialog-actions>
    </pel-dialog>
  `,
  styles: `
    :host { font-size: 16px; }
  `,
})
export class PlayerDbMigrationModalComponent {
  protected readonly dialogRef = inject<MatDialogRef<PlayerDbMigrationModalComponent, boolean>>(MatDialogRef);
}

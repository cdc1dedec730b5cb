import { ChangeDetectionStrategy, Component, inject, viewChild } from '@angular/core';
import { MAT_DIALOG_DATA, MatDialog, MatDialogRef } from '@angular/material/dialog';

import { ButtonComponent } from '../../kit/buttons/button.component';
import { ConfirmationDialogComponent, DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent, type ConfirmationDialogData } from '../../kit/dialogs';
import { USER_SETTINGS_SERVICE } from '../../sync/user-documents/provide-user-documents';
import { EditPlayerFormComponent } from '../form/edit-player-form.component';
import { LocalDBPlayer } from '../records/local-db-player';

/** Closed with this when the user confirmed deleting the player. */
export const DELETE_PLAYER_RESULT = '<delete>';

export type EditPlayerDialogResult = LocalDBPlayer | typeof DELETE_PLAYER_RESULT | undefined;

/** Edits one stored player through the player form, and deletes it after a question. */
@Component({
  selector: 'app-edit-local-player-dialog',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [ButtonComponent, DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent, EditPlayerFormComponent],
  styleUrl: './player-dialogs.scss',
  template: `
    <pel-dialog>
      <pel-dialog-header title="PLAYER_DB-EDIT_DIALOG_TITLE" (close)="dialogRef.close()" />
      <pel-dialog-content>
        @if (settings(); as setUp) {
          <app-edit-player-form #form [player]="player" [settings]="setUp" (playerSaved)="dialogRef.close($event)" />
        }
      </pel-dialog-content>
      <pel-dialog-actions>
        <pel-button data-test="delete-player" class="left" label="PLAYER_DB-DELETE_PLAYER_BTN_LABEL" appearance="tertiary" (click)="confirmDelete()" />
        <pel-button label="COMMON-BTN-CANCEL" (click)="dialogRef.close()" />
        <pel-button data-test="save-player" label="COMMON-BTN-SAVE" appearance="primary" [disabled]="!form()?.valid()" (click)="form()?.save()" />
      </pel-dialog-actions>
    </pel-dialog>
  `,
})
export class EditLocalPlayerDialogComponent {
  protected readonly player: LocalDBPlayer = inject(MAT_DIALOG_DATA);
  protected readonly dialogRef = inject<MatDialogRef<EditLocalPlayerDialogComponent, EditPlayerDialogResult>>(MatDialogRef);
  protected readonly settings = inject(USER_SETTINGS_SERVICE).localPlayerDBSettings;
  protected readonly form = viewChild<EditPlayerFormComponent>('form');
  private readonly dialog = inject(MatDialog);

  protected confirmDelete(): void {
    const data: ConfirmationDialogData = {
      headline: 'PLAYER_DB-DELETE_PLAYER_DIALOG_HEADLINE',
      headlineParams: { name: LocalDBPlayer.getDisplayName(this.player) },
      message: 'PLAYER_DB-DELETE_PLAYER_DIALOG_MESSAGE',
      mainButtonLabel: 'PLAYER_DB-DELETE_PLAYER_DIALOG_MAIN_BUTTON_LABEL',
    };
    this.dialog
      .open(ConfirmationDialogComponent, { data, panelClass: 'pel', backdropClass: 'pel' })
      .afterClosed()
      .subscribe((confirmed) => {
        if (confirmed === true) this.dialogRef.close(DELETE_PLAYER_RESULT);
      });
  }
}

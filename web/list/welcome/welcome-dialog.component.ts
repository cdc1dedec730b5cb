import { ChangeDetectionStrategy, Component, inject } from '@angular/core';
import { FormControl, ReactiveFormsModule } from '@angular/forms';
import { MatDialogRef } from '@angular/material/dialog';

import { ButtonComponent } from '../../kit/buttons/button.component';
import {
  DialogActionsComponent,
  DialogComponent,
  DialogContentComponent,
  DialogHeaderComponent,
  MarkdownComponent,
} from '../../kit/dialogs';
import { CheckboxComponent } from '../../kit/forms/checkbox.component';
import { Logger } from '../../shell/logging';
import { USER_SETTINGS_SERVICE } from '../../sync/user-documents/provide-user-documents';

/** Introduces the application; "Do not show again" is kept with the user's settings. */
@Component({
  selector: 'app-welcome-dialog',
  imports: [
    ReactiveFormsModule,
    DialogComponent,
    DialogHeaderComponent,
    DialogContentComponent,
    DialogActionsComponent,
    MarkdownComponent,
    CheckboxComponent,
    ButtonComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <pel-dialog dialogStyle="info" class="welcome">
      <pel-dialog-header title="TOURNAMENT_LIST-WELCOME_TITLE" (close)="dialogRef.close(false)" />
      <pel-dialog-content>
        <pel-markdown text="TOURNAMENT_LIST-WELCOME_DESCRIPTION" />
      </pel-dialog-content>
      <pel-dialog-actions class="spread">
        <pel-checkbox label="TOURNAMENT_LIST-WELCOME_CHECKBOX_DO_NOT_SHOW" [formControl]="doNotShowAgain" />
        <pel-button label="TOURNAMENT_LIST-WELCOME_BTN" appearance="primary" size="large" (click)="onClose()" />
      </pel-dialog-actions>
    </pel-dialog>
  `,
  styles: `
    /* The dialog's width is the list's to set; a wider frame would make the surface scroll to its focused close button. */
    .welcome {
      display: block;
      box-sizing: border-box;
    }
  `,
})
export class WelcomeDialogComponent {
  protected readonly dialogRef = inject(MatDialogRef<WelcomeDialogComponent, boolean>);
  protected readonly doNotShowAgain = new FormControl(false, { nonNullable: true });
  private readonly settings = inject(USER_SETTINGS_SERVICE);
  private readonly log = Logger.get('WelcomeDialogComponent');

  async onClose(): Promise<void> {
    const dismissed = this.doNotShowAgain.value;
    if (dismissed) {
      try {
        await this.settings.setWelcomeDialogDismissed(true);
      } catch (error) {
        this.log.error('Error dismissing welcome dialog', error);
      }
    }
    this.dialogRef.close(dismissed);
  }
}

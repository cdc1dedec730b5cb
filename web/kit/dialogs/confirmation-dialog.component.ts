import { ChangeDetectionStrategy, Component, inject } from '@angular/core';
import { MAT_DIALOG_DATA, MatDialogRef } from '@angular/material/dialog';
import { TranslatePipe } from '@ngx-translate/core';

import { ButtonComponent } from '../buttons/button.component';
import type { ConfirmationDialogData } from './confirmation-dialog-data';
import { MarkdownComponent } from './markdown.component';
import { SpotlightDialogActionsComponent, SpotlightDialogComponent } from './spotlight-dialog.component';

/** Asks to confirm one decision; closes with true (main button), false (cancel) or nothing. */
@Component({
  selector: 'pel-confirmation-dialog',
  imports: [SpotlightDialogComponent, SpotlightDialogActionsComponent, MarkdownComponent, ButtonComponent, TranslatePipe],
  template: `
    <pel-spotlight-dialog iconTone="danger" [icon]="data.icon ?? 'warning'" (closeClick)="dialogRef.close()">
      <h2>{{ data.headline | translate: data.headlineParams ?? {} }}</h2>
      <pel-markdown [text]="data.message" [translateParams]="data.messageParams ?? {}" />
      <pel-spotlight-dialog-actions>
        @if (!data.hideCancelButton) {
          <pel-button
            appearance="tertiary"
            color="tertiary"
            size="large"
            [tabindex]="-1"
            [label]="data.cancelButtonLabel ?? 'COMMON-BTN-CANCEL'"
            (click)="dialogRef.close(false)"
          />
        }
        <pel-button
          class="primary"
          appearance="primary"
          color="error"
          size="large"
          [label]="data.mainButtonLabel"
          (click)="dialogRef.close(true)"
        />
      </pel-spotlight-dialog-actions>
    </pel-spotlight-dialog>
  `,
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class ConfirmationDialogComponent {
  protected readonly data: ConfirmationDialogData = inject(MAT_DIALOG_DATA);
  protected readonly dialogRef: MatDialogRef<ConfirmationDialogComponent, boolean> = inject(MatDialogRef);
}

import { ChangeDetectionStrategy, Component } from '@angular/core';
import { MatButtonModule } from '@angular/material/button';
import { MatDialogModule } from '@angular/material/dialog';
import { TranslatePipe } from '@ngx-translate/core';

/** Yes or no before the editor does something it cannot undo. */
@Component({
  selector: 'display-app-confirm-dialog',
  imports: [MatButtonModule, MatDialogModule, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <h2 mat-dialog-title>{{ 'DISPLAY-EDITOR_HEADLINE-CONFIRM' | translate }}</h2>
    <mat-dialog-actions align="end">
      <button mat-button type="button" [mat-dialog-close]="false">{{ 'DISPLAY-EDITOR_BTN-NO' | translate }}</button>
      <button mat-button type="button" [mat-dialog-close]="true" data-test="confirm-yes">{{ 'DISPLAY-EDITOR_BTN-YES' | translate }}</button>
    </mat-dialog-actions>
  `,
})
export class ConfirmDialogComponent {}

import { ChangeDetectionStrategy, Component } from '@angular/core';
import { MatButtonModule } from '@angular/material/button';
import { MatDialogModule } from '@angular/material/dialog';

/** Yes or no before the editor does something it cannot undo. */
@Component({
  selector: 'display-app-confirm-dialog',
  imports: [MatButtonModule, MatDialogModule],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <h2 mat-dialog-title>Are you sure?</h2>
    <mat-dialog-actions align="end">
      <button mat-button type="button" [mat-dialog-close]="false">No</button>
      <button mat-button type="button" [mat-dialog-close]="true" data-test="confirm-yes">Yes</button>
    </mat-dialog-actions>
  `,
})
export class ConfirmDialogComponent {}

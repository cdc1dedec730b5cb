import { ChangeDetectionStrategy, Component, inject } from '@angular/core';
import { FormControl, ReactiveFormsModule } from '@angular/forms';
import { MatButtonModule } from '@angular/material/button';
import { MAT_DIALOG_DATA, MatDialogModule } from '@angular/material/dialog';
import { MatFormFieldModule } from '@angular/material/form-field';
import { MatInputModule } from '@angular/material/input';
import { TranslatePipe } from '@ngx-translate/core';

/** The saved configuration as text, still editable, to copy out. */
@Component({
  selector: 'display-app-save-config-dialog',
  imports: [MatButtonModule, MatDialogModule, MatFormFieldModule, MatInputModule, ReactiveFormsModule, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <h2 mat-dialog-title>{{ 'DISPLAY-EDITOR_HEADLINE-DATA_SAVED' | translate }}</h2>
    <mat-dialog-content class="json-content">
      <mat-form-field>
        <mat-label>JSON</mat-label>
        <textarea matInput [formControl]="text" spellcheck="false" data-test="saved-config-json"></textarea>
      </mat-form-field>
    </mat-dialog-content>
    <mat-dialog-actions align="end">
      <button mat-button type="button" (click)="copy()" data-test="copy-config">{{ 'DISPLAY-EDITOR_BTN-COPY' | translate }}</button>
      <button mat-button type="button" mat-dialog-close>{{ 'COMMON-BTN-CLOSE' | translate }}</button>
    </mat-dialog-actions>
  `,
  styleUrl: '../dialogs/editor-dialogs.scss',
})
export class SaveConfigDialogComponent {
  protected readonly text = new FormControl(inject<string>(MAT_DIALOG_DATA), { nonNullable: true });

  protected async copy(): Promise<void> {
    try {
      await navigator.clipboard.writeText(this.text.value);
    } catch (error) {
      console.error('Could not copy text: ', error);
    }
  }
}

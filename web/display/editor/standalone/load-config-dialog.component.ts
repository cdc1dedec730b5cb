import { ChangeDetectionStrategy, Component, inject } from '@angular/core';
import { FormControl, ReactiveFormsModule } from '@angular/forms';
import { MatButtonModule } from '@angular/material/button';
import { MatDialogModule, MatDialogRef } from '@angular/material/dialog';
import { MatFormFieldModule } from '@angular/material/form-field';
import { MatInputModule } from '@angular/material/input';
import { TranslatePipe } from '@ngx-translate/core';

import type { PelDisplayConfig } from '../../config';
import { readConfigText } from './config-text';

/** A whole configuration pasted as JSON; a text that cannot be taken keeps the dialog open. */
@Component({
  selector: 'display-app-load-config-dialog',
  imports: [MatButtonModule, MatDialogModule, MatFormFieldModule, MatInputModule, ReactiveFormsModule, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <h2 mat-dialog-title>{{ 'DISPLAY-EDITOR_HEADLINE-LOAD_DATA' | translate }}</h2>
    <mat-dialog-content class="json-content">
      <mat-form-field>
        <mat-label>JSON</mat-label>
        <textarea matInput [formControl]="text" spellcheck="false" data-test="config-json"></textarea>
      </mat-form-field>
    </mat-dialog-content>
    <mat-dialog-actions align="end">
      <button mat-button type="button" mat-dialog-close>{{ 'COMMON-BTN-CANCEL' | translate }}</button>
      <button mat-button type="button" (click)="load()" data-test="load-config-json">{{ 'DISPLAY-EDITOR_BTN-LOAD' | translate }}</button>
    </mat-dialog-actions>
  `,
  styleUrl: '../dialogs/editor-dialogs.scss',
})
export class LoadConfigDialogComponent {
  private readonly ref = inject<MatDialogRef<LoadConfigDialogComponent, Partial<PelDisplayConfig>>>(MatDialogRef);
  protected readonly text = new FormControl('', { nonNullable: true });

  protected load(): void {
    const loaded = readConfigText(this.text.value);
    if (!loaded.ok) {
      alert(loaded.message);
      return;
    }
    for (const warning of loaded.warnings) alert(warning);
    this.ref.close(loaded.config);
  }
}

import { ChangeDetectionStrategy, Component, inject } from '@angular/core';
import { FormControl, FormGroup, ReactiveFormsModule, Validators } from '@angular/forms';
import { MatButtonModule } from '@angular/material/button';
import { MAT_DIALOG_DATA, MatDialogModule, MatDialogRef } from '@angular/material/dialog';
import { MatFormFieldModule } from '@angular/material/form-field';
import { MatInputModule } from '@angular/material/input';
import { TranslatePipe } from '@ngx-translate/core';

import type { DisplayTheme } from '../../config';
import { DisplayConfigService } from '../../../shell/startup';
import { baseTheme, COLOR_PATTERN, colorsFromRows, themeColorRows } from './theme-colors';

/** A theme with new colours, `reset` for the edition's colours, or nothing when cancelled. */
export type ThemeDialogResult = DisplayTheme | 'reset' | undefined;

/** The colours of one theme, one row per colour of the edition's matching theme. */
@Component({
  selector: 'display-app-theme-modal',
  imports: [MatButtonModule, MatDialogModule, MatFormFieldModule, MatInputModule, ReactiveFormsModule, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <h2 mat-dialog-title>{{ 'DISPLAY-EDITOR_HEADLINE-EDIT_THEME' | translate }}</h2>
    <mat-dialog-content class="theme-rows" [formGroup]="form">
      @for (key of keys; track key) {
        <div class="color-row" [attr.data-color]="key">
          <label [for]="'color-' + key">{{ key }}</label>
          <mat-form-field subscriptSizing="dynamic">
            <input matInput [id]="'color-' + key" [formControlName]="key" spellcheck="false" />
          </mat-form-field>
        </div>
      }
    </mat-dialog-content>
    <mat-dialog-actions align="end">
      <button mat-button type="button" [mat-dialog-close]="'reset'" data-test="theme-reset">{{ 'DISPLAY-EDITOR_BTN-RESET' | translate }}</button>
      <button mat-button type="button" mat-dialog-close>{{ 'COMMON-BTN-CANCEL' | translate }}</button>
      <button mat-button type="button" (click)="save()" data-test="theme-save">{{ 'DISPLAY-EDITOR_BTN-SAVE' | translate }}</button>
    </mat-dialog-actions>
  `,
  styleUrl: './editor-dialogs.scss',
})
export class EditThemeDialogComponent {
  private readonly ref = inject<MatDialogRef<EditThemeDialogComponent, ThemeDialogResult>>(MatDialogRef);
  private readonly theme = inject<DisplayTheme>(MAT_DIALOG_DATA);
  private readonly rows = themeColorRows(baseTheme(inject(DisplayConfigService).getDisplayConfig().themes, this.theme), this.theme);

  protected readonly keys = this.rows.map((row) => row.key);
  protected readonly form = new FormGroup(
    Object.fromEntries(this.rows.map((row) => [row.key, new FormControl(row.value, { nonNullable: true, validators: Validators.pattern(COLOR_PATTERN) })])),
  );

  /** Invalid colours are kept as typed: the display then falls back to its own colour. */
  protected save(): void {
    const values = this.form.getRawValue();
    this.ref.close({ ...this.theme, colors: colorsFromRows(this.keys.map((key) => ({ key, value: values[key] ?? '' }))) });
  }
}

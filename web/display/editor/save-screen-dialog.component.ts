import { ChangeDetectionStrategy, Component, inject, signal } from '@angular/core';
import { FormControl, ReactiveFormsModule, Validators } from '@angular/forms';
import { MatButtonModule } from '@angular/material/button';
import { MAT_DIALOG_DATA, MatDialogModule, MatDialogRef } from '@angular/material/dialog';
import { MatFormFieldModule } from '@angular/material/form-field';
import { MatInputModule } from '@angular/material/input';
import { MatRadioModule } from '@angular/material/radio';
import { TranslatePipe } from '@ngx-translate/core';

import type { DisplayScreen } from '../config';

export type SaveScreenAction = 'override' | 'new';

export interface SaveScreenResult {
  action: SaveScreenAction;
  name: string;
}

/** Whether a saved screen replaces the stored one or becomes a new screen under a name. */
@Component({
  selector: 'display-app-save-screen-dialog',
  imports: [MatButtonModule, MatDialogModule, MatFormFieldModule, MatInputModule, MatRadioModule, ReactiveFormsModule, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <h2 mat-dialog-title>{{ 'DISPLAY-EDITOR_HEADLINE-SAVE_SCREEN' | translate }}</h2>
    <mat-dialog-content>
      <p>{{ 'DISPLAY-EDITOR_TEXT-I_WANT_TO' | translate }}</p>
      <mat-radio-group class="choices" [value]="action()" (change)="choose($event.value)">
        <mat-radio-button value="override" data-test="save-override">{{ 'DISPLAY-EDITOR_LABEL-OVERRIDE_SCREEN' | translate: { name: screen.name } }}</mat-radio-button>
        <mat-radio-button value="new" data-test="save-new">
          <mat-form-field subscriptSizing="dynamic">
            <mat-label>{{ 'DISPLAY-EDITOR_LABEL-NAME' | translate }}</mat-label>
            <input matInput [formControl]="name" data-test="new-screen-name" />
            @if (name.hasError('required')) {
              <mat-error>{{ 'DISPLAY-EDITOR_ERROR-REQUIRED' | translate }}</mat-error>
            }
          </mat-form-field>
        </mat-radio-button>
      </mat-radio-group>
    </mat-dialog-content>
    <mat-dialog-actions align="end">
      <button mat-button type="button" mat-dialog-close>{{ 'COMMON-BTN-CANCEL' | translate }}</button>
      <button mat-button type="button" (click)="save()" data-test="save-screen">{{ 'DISPLAY-EDITOR_BTN-SAVE' | translate }}</button>
    </mat-dialog-actions>
  `,
  styles: `.choices { display: flex; flex-direction: column; gap: 8px; }`,
})
export class SaveScreenDialogComponent {
  protected readonly screen = inject<DisplayScreen>(MAT_DIALOG_DATA);
  private readonly ref = inject<MatDialogRef<SaveScreenDialogComponent, SaveScreenResult>>(MatDialogRef);
  protected readonly action = signal<SaveScreenAction>('override');
  protected readonly name = new FormControl({ value: '', disabled: true }, { nonNullable: true, validators: Validators.required });

  protected choose(action: SaveScreenAction): void {
    this.action.set(action);
    if (action === 'new') this.name.enable();
    else this.name.disable();
  }

  /** A new screen needs a name; until then the field shows its error and nothing closes. */
  protected save(): void {
    if (this.action() === 'new' && this.name.invalid) {
      this.name.markAsTouched();
      return;
    }
    this.ref.close({ action: this.action(), name: this.name.value });
  }
}

import { ChangeDetectionStrategy, Component, inject } from '@angular/core';
import { FormControl, ReactiveFormsModule } from '@angular/forms';
import { MAT_DIALOG_DATA, MatDialogRef } from '@angular/material/dialog';
import { TranslatePipe } from '@ngx-translate/core';

import { ButtonComponent } from '../../kit/buttons';
import { SpotlightDialogActionsComponent, SpotlightDialogComponent } from '../../kit/dialogs';
import { TextFieldComponent } from '../../kit/forms';

export interface TournamentNameDialogData {
  datePlaceholder: string;
}

/** Asks for the missing tournament name; the suggested date stands in for an empty field. */
@Component({
  selector: 'app-tournament-name-dialog',
  imports: [ButtonComponent, ReactiveFormsModule, SpotlightDialogActionsComponent, SpotlightDialogComponent, TextFieldComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <pel-spotlight-dialog icon="edit" iconTone="accent" (closeClick)="cancel()">
      <h2>{{ 'TOURNAMENT_SETUP-NAME_DIALOG-TITLE' | translate }}</h2>
      <p>{{ 'TOURNAMENT_SETUP-NAME_DIALOG-MESSAGE' | translate }}</p>
      <pel-text-field
        data-test="name-field"
        label="TOURNAMENT_SETUP-TEXT_FIELD_PLACEHOLDER-NAME"
        [placeholder]="data.datePlaceholder"
        [formControl]="nameControl"
        (keydown.enter)="confirm()"
      />
      <pel-spotlight-dialog-actions>
        <pel-button label="COMMON-BTN-CANCEL" appearance="tertiary" size="large" (click)="cancel()" />
        <pel-button class="confirm" label="TOURNAMENT_SETUP-HEADER_BTN-ADD_PARTICIPANTS" appearance="primary" color="secondary" size="large" (click)="confirm()" />
      </pel-spotlight-dialog-actions>
    </pel-spotlight-dialog>
  `,
  styles: `
    pel-text-field { display: block; max-width: 450px; margin: 0 auto; }
  `,
})
export class TournamentNameDialogComponent {
  readonly data = inject<TournamentNameDialogData>(MAT_DIALOG_DATA);
  private readonly ref = inject(MatDialogRef<TournamentNameDialogComponent, string>);
  readonly nameControl = new FormControl('', { nonNullable: true });

  confirm(): void {
    this.ref.close(this.nameControl.value.trim() || this.data.datePlaceholder);
  }

  cancel(): void {
    this.ref.close();
  }
}

import { ChangeDetectionStrategy, Component, inject } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import { FormControl, ReactiveFormsModule } from '@angular/forms';
import { MAT_DIALOG_DATA, MatDialogRef } from '@angular/material/dialog';
import { TranslateService } from '@ngx-translate/core';

import { ButtonComponent } from '../../../kit/buttons';
import { DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent } from '../../../kit/dialogs';
import { CheckboxComponent } from '../../../kit/forms';
import { AppConfigService, type LocalizedText, type Organization } from '../../../shell/config';

/** The organisation's texts in the interface language, English where that language is missing. */
function localizer(): (texts: LocalizedText | undefined) => string {
  const config = inject(AppConfigService);
  const language = inject(TranslateService).getCurrentLang() || 'en';
  return (texts) => (texts ? config.resolveLocalized(texts, language) : '');
}

/** Asks before joining; where the organisation asks for consent, its box must be ticked first. */
@Component({
  selector: 'app-join-organization-dialog',
  imports: [ButtonComponent, CheckboxComponent, DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent, ReactiveFormsModule],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <pel-dialog>
      <pel-dialog-header [title]="text(dialog.title)" (close)="ref.close(false)" />
      <pel-dialog-content>
        <p>{{ text(dialog.description) }}</p>
        @if (dialog.consentLabel) {
          <pel-checkbox class="consent" [formControl]="consent" [label]="text(dialog.consentLabel)" />
        }
      </pel-dialog-content>
      <pel-dialog-actions>
        <pel-button label="COMMON-BTN-CANCEL" (click)="ref.close(false)" />
        <pel-button class="confirm" appearance="primary" [label]="text(dialog.confirmLabel)" [disabled]="!confirmable()" (click)="ref.close(true)" />
      </pel-dialog-actions>
    </pel-dialog>
  `,
  styleUrl: './organization-dialog.scss',
})
export class JoinOrganizationDialogComponent {
  readonly ref = inject<MatDialogRef<JoinOrganizationDialogComponent, boolean>>(MatDialogRef);
  readonly dialog = inject<Organization>(MAT_DIALOG_DATA).joinDialog;
  readonly text = localizer();
  readonly consent = new FormControl(false, { nonNullable: true });
  private readonly consented = toSignal(this.consent.valueChanges, { initialValue: false });

  confirmable(): boolean {
    return !this.dialog.consentLabel || this.consented();
  }
}

/** Asks before leaving. */
@Component({
  selector: 'app-leave-organization-dialog',
  imports: [ButtonComponent, DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <pel-dialog>
      <pel-dialog-header [title]="text(dialog.title)" (close)="ref.close(false)" />
      <pel-dialog-content>
        <p>{{ text(dialog.description) }}</p>
      </pel-dialog-content>
      <pel-dialog-actions>
        <pel-button label="COMMON-BTN-CANCEL" (click)="ref.close(false)" />
        <pel-button class="confirm" appearance="primary" [label]="text(dialog.confirmLabel)" (click)="ref.close(true)" />
      </pel-dialog-actions>
    </pel-dialog>
  `,
  styleUrl: './organization-dialog.scss',
})
export class LeaveOrganizationDialogComponent {
  readonly ref = inject<MatDialogRef<LeaveOrganizationDialogComponent, boolean>>(MatDialogRef);
  readonly dialog = inject<Organization>(MAT_DIALOG_DATA).leaveDialog;
  readonly text = localizer();
}

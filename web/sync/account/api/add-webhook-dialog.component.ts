import { ChangeDetectionStrategy, Component, inject, signal } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import { FormControl, FormGroup, ReactiveFormsModule, Validators } from '@angular/forms';
import { MatDialogRef } from '@angular/material/dialog';
import { firstValueFrom, map } from 'rxjs';

import { ButtonComponent } from '../../../kit/buttons';
import { DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent } from '../../../kit/dialogs';
import { TextFieldComponent } from '../../../kit/forms';
import { errorMessageOf } from '../../../shell/logging';
import { SnackbarService } from '../../../shell/toasts';
import { AuthenticationService } from '../../identity/authentication.service';
import { httpsUrlValidator } from '../validators/https-url';
import { ApiBackendService, type NewWebhook } from './api-backend.service';

/** Creates a webhook; its address must be https, since the authentication token travels with each call. */
@Component({
  selector: 'app-add-webhook-dialog',
  imports: [ButtonComponent, DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent, ReactiveFormsModule, TextFieldComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <pel-dialog>
      <pel-dialog-header title="ACCOUNT-HEADER-ADD_WEBHOOK" (close)="ref.close()" />
      <pel-dialog-content>
        <form [formGroup]="form" (submit)="$event.preventDefault(); create()">
          <pel-text-field class="wide webhook-name" formControlName="name" label="ACCOUNT-LABEL-WEBHOOK_NAME" />
          <pel-text-field class="wide webhook-url" formControlName="url" label="ACCOUNT-LABEL-WEBHOOK_URL" />
          <pel-text-field class="wide webhook-auth-token" formControlName="authToken" type="password" autocomplete="off" label="ACCOUNT-LABEL-WEBHOOK_AUTH_TOKEN" />
        </form>
      </pel-dialog-content>
      <pel-dialog-actions>
        <pel-button label="COMMON-BTN-CANCEL" (click)="ref.close()" />
        <pel-button class="create" appearance="primary" label="ACCOUNT-DIALOG_BTN-CREATE_API_TOKEN" [disabled]="!formValid() || running()" (click)="create()" />
      </pel-dialog-actions>
    </pel-dialog>
  `,
  styleUrl: './api-dialogs.scss',
})
export class AddWebhookDialogComponent {
  readonly ref = inject(MatDialogRef<AddWebhookDialogComponent>);
  private readonly api = inject(ApiBackendService);
  private readonly auth = inject(AuthenticationService);
  private readonly snackbar = inject(SnackbarService);

  readonly form = new FormGroup({
    name: new FormControl('', { nonNullable: true, validators: [Validators.required, Validators.minLength(3)] }),
    url: new FormControl('', { nonNullable: true, validators: [Validators.required, Validators.minLength(3), httpsUrlValidator] }),
    authToken: new FormControl('', { nonNullable: true, validators: Validators.minLength(6) }),
  });
  readonly formValid = toSignal(this.form.statusChanges.pipe(map(() => this.form.valid)), { initialValue: false });
  readonly running = signal(false);

  async create(): Promise<void> {
    const user = this.auth.user();
    if (!this.form.valid || !user) return;
    this.running.set(true);
    const webhook = this.webhook();
    this.form.disable();
    try {
      await firstValueFrom(this.api.createWebhook(user._id, webhook));
      this.ref.close();
    } catch (error) {
      this.snackbar.errToast('ACCOUNT-SNACKBAR-WEBHOOK_CREATE_ERROR', errorMessageOf(error));
      this.form.enable();
    } finally {
      this.running.set(false);
    }
  }

  /** An authentication token never typed in is left out; one typed and emptied again is sent empty. */
  private webhook(): NewWebhook {
    const { name, url, authToken } = this.form.getRawValue();
    return this.form.controls.authToken.dirty ? { name, url, authToken } : { name, url };
  }
}

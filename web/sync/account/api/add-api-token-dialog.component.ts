import { ChangeDetectionStrategy, Component, inject, signal } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import { FormControl, ReactiveFormsModule, Validators } from '@angular/forms';
import { MatDialogRef } from '@angular/material/dialog';
import { TranslatePipe } from '@ngx-translate/core';
import { firstValueFrom, map } from 'rxjs';

import { ButtonComponent, IconButtonComponent } from '../../../kit/buttons';
import { DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent } from '../../../kit/dialogs';
import { TextFieldComponent } from '../../../kit/forms';
import { errorMessageOf } from '../../../shell/logging';
import { SnackbarService } from '../../../shell/toasts';
import { AuthenticationService } from '../../identity/authentication.service';
import { ApiBackendService } from './api-backend.service';

/**
 * Creates an API token and shows it once. The token lives only in this dialog's view while it is
 * open: it is never logged and never stored; the list shows its prefix only.
 */
@Component({
  selector: 'app-add-api-token-dialog',
  imports: [
    ButtonComponent, DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent, IconButtonComponent,
    ReactiveFormsModule, TextFieldComponent, TranslatePipe,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <pel-dialog>
      <pel-dialog-header title="ACCOUNT-HEADER-ADD_API_TOKEN" (close)="ref.close()" />
      @if (token(); as token) {
        <pel-dialog-content>
          <p>{{ 'ACCOUNT-TEXT-API_TOKEN_INFO' | translate }}</p>
          <div class="token">
            <code class="token-text">{{ token }}</code>
            <pel-icon-button icon="content_copy" size="medium" (click)="copy(token)" />
          </div>
        </pel-dialog-content>
        <pel-dialog-actions>
          <pel-button label="COMMON-BTN-CLOSE" (click)="ref.close()" />
        </pel-dialog-actions>
      } @else {
        <pel-dialog-content>
          <form (submit)="$event.preventDefault(); create()">
            <pel-text-field class="wide token-name" [formControl]="name" label="ACCOUNT-LABEL-API_TOKEN_NAME" />
          </form>
        </pel-dialog-content>
        <pel-dialog-actions>
          <pel-button label="COMMON-BTN-CANCEL" (click)="ref.close()" />
          <pel-button class="create" appearance="primary" label="ACCOUNT-DIALOG_BTN-CREATE_API_TOKEN" [disabled]="!nameValid() || creating()" (click)="create()" />
        </pel-dialog-actions>
      }
    </pel-dialog>
  `,
  styleUrl: './api-dialogs.scss',
})
export class AddApiTokenDialogComponent {
  readonly ref = inject(MatDialogRef<AddApiTokenDialogComponent>);
  private readonly api = inject(ApiBackendService);
  private readonly auth = inject(AuthenticationService);
  private readonly snackbar = inject(SnackbarService);

  readonly name = new FormControl('', { nonNullable: true, validators: [Validators.required, Validators.minLength(3)] });
  readonly nameValid = toSignal(this.name.statusChanges.pipe(map(() => this.name.valid)), { initialValue: false });
  /** The created token's text, the one time it is known. */
  readonly token = signal<string | undefined>(undefined);
  /** Set while the backend creates the token: a second click would create a second one. */
  readonly creating = signal(false);

  async create(): Promise<void> {
    const user = this.auth.user();
    if (!this.name.valid || !user || this.creating()) return;
    this.creating.set(true);
    try {
      const created = await firstValueFrom(this.api.createApiToken(user._id, this.name.value));
      this.token.set(created.token);
    } catch (error) {
      this.snackbar.errToast('ACCOUNT-SNACKBAR-API_TOKEN_CREATE_ERROR', errorMessageOf(error));
    } finally {
      this.creating.set(false);
    }
  }

  async copy(token: string): Promise<void> {
    try {
      await navigator.clipboard.writeText(token);
      this.snackbar.toast('ACCOUNT-SNACKBAR-API_TOKEN_COPIED');
    } catch (error) {
      this.snackbar.errToast('ACCOUNT-SNACKBAR-API_TOKEN_COPY_ERROR', errorMessageOf(error));
    }
  }
}

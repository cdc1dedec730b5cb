import { ChangeDetectionStrategy, Component, DestroyRef, inject, signal } from '@angular/core';
import { takeUntilDestroyed } from '@angular/core/rxjs-interop';
import { FormControl, FormGroup, ReactiveFormsModule, Validators } from '@angular/forms';

import { ButtonComponent } from '../../../kit/buttons';
import { FormAreaComponent, TextFieldComponent } from '../../../kit/forms';
import { Logger } from '../../../shell/logging';
import { withinTime } from '../../../shell/timing/within-time';
import { SnackbarService } from '../../../shell/toasts';
import { AuthenticationService } from '../../identity/authentication.service';
import { passwordsMatch } from '../../login/login-validators';
import { ACCOUNT_REQUEST_LIMIT_MS } from '../request-limit';

/** The signed-in user's name and e-mail, and the password change. */
@Component({
  selector: 'app-account-info',
  imports: [ButtonComponent, FormAreaComponent, ReactiveFormsModule, TextFieldComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <div class="account-page">
      @if (userForm(); as form) {
        <pel-form-area headline="ACCOUNT-FORM_HEADER-ACCOUNT" [formGroup]="form">
          <pel-text-field formControlName="username" label="ACCOUNT-FORM_LABEL-USER_USERNAME" />
          <pel-text-field formControlName="email" label="ACCOUNT-FORM_LABEL-USER_EMAIL" />
        </pel-form-area>
      }
      <pel-form-area headline="ACCOUNT-FORM_HEADER-PASSWORD" [formGroup]="passwordForm">
        <pel-text-field formControlName="current_password" type="password" autocomplete="current-password" label="ACCOUNT-FORM_LABEL-USER_CURRENT_PASSWORD" />
        <pel-text-field formControlName="password" type="password" autocomplete="new-password" label="ACCOUNT-FORM_LABEL-USER_NEW_PASSWORD" />
        <pel-text-field formControlName="password_repeat" type="password" autocomplete="new-password" label="ACCOUNT-FORM_LABEL-USER_NEW_PASSWORD_REPEAT" />
        <div class="actions">
          <pel-button
            class="change-password"
            appearance="primary"
            size="large"
            label="ACCOUNT-FORM_BTN-CHANGE_PASSWORD"
            [disabled]="!passwordValid()"
            (click)="changePassword()"
          />
        </div>
      </pel-form-area>
    </div>
  `,
  styleUrl: '../account-page.scss',
})
export class AccountInfoComponent {
  private readonly log = Logger.get('AccountInfoComponent');
  private readonly auth = inject(AuthenticationService);
  private readonly snackbar = inject(SnackbarService);

  readonly userForm = signal<FormGroup<{ username: FormControl<string>; email: FormControl<string> }> | undefined>(undefined);
  readonly passwordForm = new FormGroup(
    {
      current_password: new FormControl('', { nonNullable: true, validators: Validators.required }),
      password: new FormControl('', { nonNullable: true, validators: Validators.required }),
      password_repeat: new FormControl('', { nonNullable: true, validators: Validators.required }),
    },
    // A differing repeat disables the button and shows its reason under the field, as at sign-up.
    { validators: [passwordsMatch('password_repeat')] },
  );
  /** The form's validity as a signal, so the button follows it without a change-detection zone. */
  readonly passwordValid = signal(false);

  constructor() {
    this.passwordForm.statusChanges.pipe(takeUntilDestroyed()).subscribe(() => this.passwordValid.set(this.passwordForm.valid));
    this.auth.user$.pipe(takeUntilDestroyed(inject(DestroyRef))).subscribe((user) => {
      const values = { username: user?.username ?? '', email: user?.email ?? '' };
      const form = this.userForm();
      if (form) {
        form.setValue(values);
        return;
      }
      this.userForm.set(
        new FormGroup({
          username: new FormControl({ value: values.username, disabled: true }, { nonNullable: true, validators: Validators.required }),
          email: new FormControl({ value: values.email, disabled: true }, { nonNullable: true }),
        }),
      );
    });
  }

  async changePassword(): Promise<void> {
    this.log.debug('changePassword()');
    const { current_password, password, password_repeat } = this.passwordForm.getRawValue();
    if (!this.auth.user() || !this.passwordForm.valid || password !== password_repeat) return;
    this.passwordForm.disable();
    // Without an answer in time the fields are usable again; a late answer still brings its own toast.
    const changed = await withinTime(this.auth.changePassword(current_password, password), ACCOUNT_REQUEST_LIMIT_MS, () => {
      this.snackbar.errToast('ACCOUNT-MESSAGE-PASSWORD_CHANGE_FAILED');
      return false;
    });
    if (changed) this.passwordForm.reset();
    this.passwordForm.enable();
  }
}

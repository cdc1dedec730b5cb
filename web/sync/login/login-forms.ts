import { FormControl, FormGroup, type ValidatorFn, Validators } from '@angular/forms';

import type { LoginViewState } from '../identity/authentication.service';
import { passwordsMatchValidator, usernameValidator } from './login-validators';

const MIN_PASSWORD_LENGTH = 8;

const text = (...validators: ValidatorFn[]) => new FormControl('', { nonNullable: true, validators });
const password = () => text(Validators.required, Validators.minLength(MIN_PASSWORD_LENGTH));

/** The six form groups of the sign-in flow, one per step. */
export function loginForms() {
  return {
    login: new FormGroup({ username: text(Validators.required), password: text(Validators.required), userIdOverride: text() }),
    signup: new FormGroup(
      {
        username: text(Validators.required, usernameValidator),
        email: text(Validators.required, Validators.email),
        password: password(),
        passwordRepeat: text(Validators.required),
        privacy: new FormControl(false, { nonNullable: true, validators: [Validators.requiredTrue] }),
      },
      { validators: [passwordsMatchValidator] },
    ),
    verify: new FormGroup({ code: text(Validators.required) }),
    forgot: new FormGroup({ username: text(Validators.required) }),
    confirm: new FormGroup(
      { code: text(Validators.required), password: password(), passwordRepeat: text(Validators.required) },
      { validators: [passwordsMatchValidator] },
    ),
    newPassword: new FormGroup({ newPassword: password() }),
  } satisfies Record<LoginViewState, FormGroup>;
}

export type LoginForms = ReturnType<typeof loginForms>;

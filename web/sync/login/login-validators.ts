import type { AbstractControl, ValidationErrors, ValidatorFn } from '@angular/forms';

import type { LoginViewState } from '../identity/authentication.service';

const USERNAME_CHARACTERS = /^[\p{L}\p{M}\p{S}\p{N}\p{P}]*$/u;

/** A user name of letters, marks, symbols, digits and punctuation; blanks at either end do not count. */
export const usernameValidator: ValidatorFn = (control: AbstractControl): ValidationErrors | null => {
  const value = String(control.value ?? '').trim();
  return USERNAME_CHARACTERS.test(value) ? null : { username: true };
};

/**
 * Group rule: the repeat control (`passwordRepeat` unless named) gets `passwordMismatch` while it
 * differs from `password`; when they match again only that error is taken away, the control's
 * other errors stay.
 */
export function passwordsMatch(repeatName = 'passwordRepeat'): ValidatorFn {
  return (group: AbstractControl): ValidationErrors | null => {
    const password = group.get('password');
    const repeat = group.get(repeatName);
    if (!password || !repeat) return null;
    const { passwordMismatch: _mismatch, ...others } = repeat.errors ?? {};
    if (password.value !== repeat.value) repeat.setErrors({ ...others, passwordMismatch: true });
    else repeat.setErrors(Object.keys(others).length > 0 ? others : null);
    return null;
  };
}

export const passwordsMatchValidator: ValidatorFn = passwordsMatch();

const VIEW_STATES: readonly LoginViewState[] = ['signup', 'login', 'verify', 'forgot', 'confirm', 'newPassword'];
const NEEDS_PENDING_USER: readonly LoginViewState[] = ['verify', 'confirm', 'newPassword'];

/** The step the login page takes from its `view` parameter, or nothing when the flow is to be reset. */
export function viewFromQuery(view: string | null | undefined, pendingUsername: string): LoginViewState | undefined {
  const state = VIEW_STATES.find((candidate) => candidate === view);
  if (!state) return undefined;
  return NEEDS_PENDING_USER.includes(state) && !pendingUsername ? undefined : state;
}

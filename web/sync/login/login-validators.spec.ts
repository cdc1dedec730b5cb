// The JIT compiler before any Angular library that needs it.
import '@angular/compiler';
import { FormControl, FormGroup, Validators } from '@angular/forms';

import { passwordsMatchValidator, usernameValidator, viewFromQuery } from './login-validators';

describe('login form rules', () => {
  it.each([
    ['a blank inside', 'max muster', false],
    ['letters with a diaeresis, a hyphen, digits and "!"', 'Jürgen-42!', true],
    ['blanks at either end', '  jürgen  ', true],
    ['a tab inside', 'a\tb', false],
    ['empty (left to the required rule)', '', true],
  ])('user name with %s', (_case, value, valid) => {
    expect(usernameValidator(new FormControl(value))).toEqual(valid ? null : { username: true });
  });

  it('marks only passwordRepeat on a mismatch and keeps its other errors when it matches again', () => {
    const group = new FormGroup(
      { password: new FormControl('secret-one'), passwordRepeat: new FormControl('secret-two', Validators.minLength(20)) },
      { validators: passwordsMatchValidator },
    );
    expect(group.controls.passwordRepeat.errors).toMatchObject({ passwordMismatch: true, minlength: expect.anything() });
    expect(group.controls.password.errors).toBeNull();
    group.controls.password.setValue('secret-two');
    expect(group.controls.passwordRepeat.errors).toEqual({ minlength: expect.anything() });
    group.controls.passwordRepeat.setValue('secret-two-but-long-enough');
    group.controls.password.setValue('secret-two-but-long-enough');
    expect(group.controls.passwordRepeat.errors).toBeNull();
  });

  it.each([
    ['signup', '', 'signup'],
    ['confirm', '', undefined],
    ['confirm', 'carla', 'confirm'],
    ['newPassword', 'carla', 'newPassword'],
    ['elsewhere', 'carla', undefined],
    [null, 'carla', undefined],
  ])('view "%s" with pending user "%s" opens %s', (view, pending, expected) => {
    expect(viewFromQuery(view, pending)).toBe(expected);
  });
});

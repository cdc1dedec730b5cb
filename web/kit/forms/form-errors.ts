import type { AbstractControl, ValidationErrors } from '@angular/forms';
import type { ErrorStateMatcher } from '@angular/material/core';
import type { TranslateService } from '@ngx-translate/core';

export const FORM_ERROR_PREFIX = 'COMMON-FORM_ERRORS-';

/**
 * The first non-empty translation of the control's error keys, in their order; with `withParams`
 * an error value that is an object becomes the translation's parameters. A key without a
 * translation (the service hands back the key itself) counts as empty.
 */
export function formErrorMessage(
  translate: TranslateService,
  status: string,
  errors: ValidationErrors | null,
  withParams = false,
): string {
  if (status !== 'INVALID' || !errors) return '';
  for (const [error, value] of Object.entries(errors)) {
    const key = FORM_ERROR_PREFIX + error;
    const params = withParams && typeof value === 'object' && value !== null ? value : undefined;
    const text: unknown = translate.instant(key, params);
    if (typeof text === 'string' && text !== '' && text !== key) return text;
  }
  return '';
}

/** Kit controls show their error state while the control is invalid and dirty. */
export const invalidAndDirty: ErrorStateMatcher = {
  isErrorState: (control: AbstractControl | null) => !!control?.invalid && !!control.dirty,
};

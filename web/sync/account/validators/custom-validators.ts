import type { AbstractControl, ValidationErrors, ValidatorFn } from '@angular/forms';

const isEmpty = (value: unknown) => value === null || value === undefined || value === '';

/** Text validators that do not count blanks at the ends. */
export const CustomValidators = {
  required({ value }: AbstractControl): ValidationErrors | null {
    return isEmpty(value) || (typeof value === 'string' && value.trim() === '') ? { required: true } : null;
  },

  minLength(length: number): ValidatorFn {
    return ({ value }: AbstractControl): ValidationErrors | null => {
      const actual = isEmpty(value) ? 0 : String(value).trim().length;
      return actual < length ? { minlength: { requiredLength: length, actualLength: actual } } : null;
    };
  },
};

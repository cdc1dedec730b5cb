import type { AbstractControl, ValidationErrors, ValidatorFn } from '@angular/forms';

/** Characters a URL path segment may hold without percent-encoding, upper-case letters excepted. */
const SLUG_CHARACTER = /[a-z0-9\-._~!$&'*+,=:@]/;
const DOTS_ONLY = /^\.+$/;

/** The slug a typed name becomes: trimmed, lower case, blanks as "_", other characters dropped. */
export function normalizeSlug(text: string): string {
  const slug = [...text.trim().toLowerCase().replace(/\s/g, '_')].filter((char) => SLUG_CHARACTER.test(char)).join('');
  return DOTS_ONLY.test(slug) ? '' : slug;
}

/** The characters of a typed slug that normalising drops, in order of first occurrence. */
export function droppedSlugCharacters(text: string): string[] {
  const typed = text.trim().toLowerCase().replace(/\s/g, '_');
  const normal = normalizeSlug(text);
  if (typed === normal) return [];
  const left = new Map<string, number>();
  for (const char of normal) left.set(char, (left.get(char) ?? 0) + 1);
  const dropped = new Set<string>();
  for (const char of typed) {
    const count = left.get(char) ?? 0;
    if (count > 0) left.set(char, count - 1);
    else dropped.add(char);
  }
  return [...dropped];
}

const isEmpty = (value: unknown) => value === null || value === undefined || value === '';

/** Validators of a slug field, which judge the value by what it normalises to. */
export const SlugValidators = {
  minLength(length: number): ValidatorFn {
    return ({ value }: AbstractControl): ValidationErrors | null =>
      isEmpty(value) || normalizeSlug(String(value)).length < length
        ? { minlength: { requiredLength: length, actualLength: isEmpty(value) ? 0 : normalizeSlug(String(value)).length } }
        : null;
  },

  validCharacters({ value }: AbstractControl): ValidationErrors | null {
    if (isEmpty(value)) return null;
    const dropped = droppedSlugCharacters(String(value));
    return dropped.length ? { slugInvalidCharacters: { chars: dropped.join(' ') } } : null;
  },
};

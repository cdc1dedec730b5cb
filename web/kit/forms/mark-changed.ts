import type { AbstractControl } from '@angular/forms';

/** A choice made by clicking a label counts as the user's own edit. */
export function markChangedByUser(control: AbstractControl): void {
  control.markAsDirty();
  control.markAsTouched();
}

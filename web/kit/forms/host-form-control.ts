import { DestroyRef, inject, signal } from '@angular/core';
import { FormControl, NgControl, type ControlValueAccessor } from '@angular/forms';
import { TranslateService } from '@ngx-translate/core';
import type { Subscription } from 'rxjs';

import { formErrorMessage } from './form-errors';

/** Kit controls keep no value: the bound control goes straight to the inner input. */
const NO_VALUE_ACCESSOR: ControlValueAccessor = {
  writeValue: () => {},
  registerOnChange: () => {},
  registerOnTouched: () => {},
};

/**
 * The reactive form control bound on a kit control's host element (`formControl` or
 * `formControlName`), with its error message. Create it in a field initialiser of the
 * component and call `check` from `ngDoCheck`, so a replaced control is followed.
 */
export class HostFormControl {
  private readonly ngControl = inject(NgControl, { self: true, optional: true });
  private readonly translate = inject(TranslateService);
  private readonly standalone = new FormControl<unknown>(null);
  private followed?: FormControl;
  private statusSubscription?: Subscription;

  /** The message of algorithm "error state": worked out on every status change. */
  readonly errorMessage = signal('');

  constructor(private readonly withParams = false) {
    if (this.ngControl) this.ngControl.valueAccessor = NO_VALUE_ACCESSOR;
    inject(DestroyRef).onDestroy(() => this.statusSubscription?.unsubscribe());
  }

  get bound(): boolean {
    return !!this.ngControl?.control;
  }

  get control(): FormControl {
    return (this.ngControl?.control as FormControl | null) ?? this.standalone;
  }

  check(): void {
    const control = this.control;
    if (control === this.followed) return;
    this.followed = control;
    this.statusSubscription?.unsubscribe();
    this.statusSubscription = control.statusChanges.subscribe((status) => this.updateMessage(status));
    this.updateMessage(control.status);
  }

  private updateMessage(status: string): void {
    this.errorMessage.set(formErrorMessage(this.translate, status, this.control.errors, this.withParams));
  }
}

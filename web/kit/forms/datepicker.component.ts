import { ChangeDetectionStrategy, Component, type DoCheck, input } from '@angular/core';
import { ReactiveFormsModule } from '@angular/forms';
import { MatDatepicker, MatDatepickerInput, MatDatepickerToggle } from '@angular/material/datepicker';
import { MatFormField, MatLabel, MatSuffix } from '@angular/material/form-field';
import { MatInput } from '@angular/material/input';
import { TranslatePipe } from '@ngx-translate/core';

import { invalidAndDirty } from './form-errors';
import { HostFormControl } from './host-form-control';

/** A date input with a calendar, bound to the host's form control (which holds the date). */
@Component({
  selector: 'pel-datepicker',
  imports: [
    ReactiveFormsModule,
    MatFormField,
    MatLabel,
    MatInput,
    MatSuffix,
    MatDatepicker,
    MatDatepickerInput,
    MatDatepickerToggle,
    TranslatePipe,
  ],
  template: `
    <mat-form-field [class]="class()">
      @if (label()) {
        <mat-label>{{ label() | translate }}</mat-label>
      }
      <input
        matInput
        [matDatepicker]="picker"
        [formControl]="form.control"
        [errorStateMatcher]="errorState"
        [placeholder]="placeholder()"
      />
      <mat-datepicker-toggle matSuffix [for]="picker" />
      <mat-datepicker #picker />
    </mat-form-field>
  `,
  styleUrl: './form-field.scss',
  changeDetection: ChangeDetectionStrategy.Default,
})
export class DatepickerComponent implements DoCheck {
  readonly label = input<string>();
  readonly class = input('wide');
  readonly placeholder = input('');

  protected readonly form = new HostFormControl();
  protected readonly errorState = invalidAndDirty;

  ngDoCheck(): void {
    this.form.check();
  }
}

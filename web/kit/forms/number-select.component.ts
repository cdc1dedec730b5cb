import { ChangeDetectionStrategy, Component, type DoCheck, inject, input } from '@angular/core';
import { ReactiveFormsModule } from '@angular/forms';
import { MatOption } from '@angular/material/core';
import { MatFormField, MatLabel } from '@angular/material/form-field';
import { MatSelect } from '@angular/material/select';
import { TranslatePipe, TranslateService } from '@ngx-translate/core';

import { invalidAndDirty } from './form-errors';
import { HostFormControl } from './host-form-control';
import { NumberChoices } from './number-choices';

/** A choice of numbers bound to the host's form control; the list is built on first use. */
@Component({
  selector: 'pel-number-select',
  imports: [ReactiveFormsModule, MatFormField, MatLabel, MatSelect, MatOption, TranslatePipe],
  template: `
    <mat-form-field [class]="class()" (mouseenter)="buildChoices()">
      @if (label()) {
        <mat-label>{{ label() | translate }}</mat-label>
      }
      <mat-select
        [formControl]="form.control"
        [errorStateMatcher]="errorState"
        [placeholder]="placeholder()"
        [hideSingleSelectionIndicator]="true"
        (openedChange)="buildChoices()"
      >
        @for (value of choices.list; track value) {
          <mat-option [value]="value">{{ optionText(value) }}</mat-option>
        }
      </mat-select>
    </mat-form-field>
  `,
  styleUrl: './form-field.scss',
  changeDetection: ChangeDetectionStrategy.Default,
})
export class NumberSelectComponent implements DoCheck {
  readonly label = input<string>();
  readonly class = input('');
  readonly placeholder = input('');
  readonly errorMessages = input<unknown>();
  readonly optionLabel = input<string>();
  readonly min = input(1);
  readonly max = input(100);
  readonly options = input<number[]>();
  readonly labelHook = input<(value: number) => string>();

  protected readonly form = new HostFormControl();
  protected readonly errorState = invalidAndDirty;
  protected readonly choices = new NumberChoices();
  private readonly translate = inject(TranslateService);

  ngDoCheck(): void {
    this.form.check();
    this.choices.follow(this.form.control.value);
  }

  protected buildChoices(): void {
    const control = this.form.control;
    const replacement = this.choices.build(this.options(), this.min(), this.max(), control.value);
    if (replacement !== undefined) control.setValue(replacement, { emitEvent: false });
  }

  protected optionText(value: number): string {
    const optionLabel = this.optionLabel();
    const hook = this.labelHook();
    if (optionLabel) return this.translate.instant(optionLabel, { value: hook ? hook(value) : value });
    return hook ? hook(value) : String(value);
  }
}

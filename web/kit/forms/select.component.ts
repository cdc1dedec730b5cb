import { ChangeDetectionStrategy, Component, type DoCheck, input } from '@angular/core';
import { ReactiveFormsModule } from '@angular/forms';
import { MatOption } from '@angular/material/core';
import { MatFormField, MatLabel } from '@angular/material/form-field';
import { MatSelect, MatSelectTrigger } from '@angular/material/select';
import { TranslatePipe } from '@ngx-translate/core';

import { invalidAndDirty } from './form-errors';
import { HostFormControl } from './host-form-control';

/** A choice of a `pel-select`; `label` and `description` are translation keys. */
export interface SelectOption<T = unknown> {
  value: T;
  label: string;
  description?: string;
}

/** The label of the option holding `value` (strict equality). */
export function selectedLabel<T>(options: readonly SelectOption<T>[], value: unknown): string | undefined {
  return options.find((option) => option.value === value)?.label;
}

/** A drop-down choice bound to the host's form control. */
@Component({
  selector: 'pel-select',
  imports: [ReactiveFormsModule, MatFormField, MatLabel, MatSelect, MatSelectTrigger, MatOption, TranslatePipe],
  template: `
    <mat-form-field [class]="class()">
      @if (label()) {
        <mat-label>{{ label() | translate }}</mat-label>
      }
      <mat-select
        [formControl]="form.control"
        [errorStateMatcher]="errorState"
        [placeholder]="placeholder() ? (placeholder() | translate) : ''"
        [hideSingleSelectionIndicator]="true"
      >
        <mat-select-trigger>
          @if (triggerLabel(); as label) {
            {{ label | translate }}
          }
        </mat-select-trigger>
        @for (option of options(); track $index) {
          <mat-option [value]="option.value" [class.two-lines]="!!option.description">
            @if (option.description) {
              <div class="title">{{ option.label | translate }}</div>
              <div class="description">{{ option.description | translate }}</div>
            } @else {
              {{ option.label | translate }}
            }
          </mat-option>
        }
      </mat-select>
    </mat-form-field>
  `,
  styleUrl: './form-field.scss',
  changeDetection: ChangeDetectionStrategy.Default,
})
export class SelectComponent<T = unknown> implements DoCheck {
  readonly label = input<string>();
  readonly class = input('');
  /** A translation key, like the label. */
  readonly placeholder = input('');
  readonly errorMessages = input<unknown>();
  readonly options = input<SelectOption<T>[]>([]);

  protected readonly form = new HostFormControl();
  protected readonly errorState = invalidAndDirty;

  ngDoCheck(): void {
    this.form.check();
  }

  /** Read on every check, so both a new value and a new option list re-resolve it. */
  protected triggerLabel(): string | undefined {
    return selectedLabel(this.options(), this.form.control.value);
  }
}

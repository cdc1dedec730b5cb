import { ChangeDetectionStrategy, Component, computed, type DoCheck, input, signal } from '@angular/core';
import { FormControl, ReactiveFormsModule } from '@angular/forms';
import { MatAutocomplete, MatAutocompleteTrigger, type MatAutocompleteSelectedEvent } from '@angular/material/autocomplete';
import { MatOption } from '@angular/material/core';
import { MatFormField, MatLabel } from '@angular/material/form-field';
import { MatInput } from '@angular/material/input';
import { TranslatePipe } from '@ngx-translate/core';

import { invalidAndDirty } from './form-errors';
import { HostFormControl } from './host-form-control';

/** A choice of a `pel-autocomplete`; the label is shown as it is. */
export interface AutocompleteOption {
  value: unknown;
  label?: string;
}

/** How the input shows a chosen option: its label, else its value as text. */
export function autocompleteText(option: AutocompleteOption | string | null | undefined): string {
  if (!option) return '';
  if (typeof option === 'string') return option;
  return option.label ?? String(option.value ?? '');
}

/** Options whose lower-cased label contains the filter text. */
export function filterOptions(options: readonly AutocompleteOption[], filter: string): AutocompleteOption[] {
  return options.filter((option) => (option.label ?? '').toLowerCase().includes(filter));
}

/**
 * A text input with a filtered list of options. The input works on its own control (it holds the
 * chosen option); the bound form control gets the chosen option's value as text.
 */
@Component({
  selector: 'pel-autocomplete',
  imports: [
    ReactiveFormsModule,
    MatFormField,
    MatLabel,
    MatInput,
    MatAutocomplete,
    MatAutocompleteTrigger,
    MatOption,
    TranslatePipe,
  ],
  template: `
    <mat-form-field [class]="class()">
      @if (label()) {
        <mat-label>{{ label() | translate }}</mat-label>
      }
      <input
        matInput
        [formControl]="input"
        [errorStateMatcher]="errorState"
        [placeholder]="placeholder()"
        [matAutocomplete]="panel"
        (input)="takeFilter($event)"
        (focus)="takeFilter($event)"
      />
      <mat-autocomplete
        #panel="matAutocomplete"
        class="pel-menu"
        [autoActiveFirstOption]="true"
        [displayWith]="displayWith"
        (optionSelected)="choose($event)"
      >
        @for (option of shown(); track $index) {
          <mat-option [value]="option">{{ option.label }}</mat-option>
        }
      </mat-autocomplete>
    </mat-form-field>
  `,
  styleUrl: './form-field.scss',
  changeDetection: ChangeDetectionStrategy.Default,
})
export class AutocompleteComponent implements DoCheck {
  readonly label = input<string>();
  readonly class = input('');
  readonly placeholder = input('');
  readonly errorMessages = input<unknown>();
  readonly options = input<AutocompleteOption[]>([]);

  protected readonly form = new HostFormControl();
  protected readonly errorState = invalidAndDirty;
  protected readonly input = new FormControl<AutocompleteOption | string | null>(null);
  protected readonly displayWith = autocompleteText;
  private readonly filter = signal('');
  protected readonly shown = computed(() => filterOptions(this.options(), this.filter()));
  private lastBoundValue: unknown;

  ngDoCheck(): void {
    this.form.check();
    const value = this.form.control.value;
    if (value === this.lastBoundValue) return;
    this.lastBoundValue = value;
    // A value set from outside: show its option and filter by it.
    const option = this.options().find((candidate) => candidate.value === value) ?? null;
    this.input.setValue(option, { emitEvent: false });
    this.filter.set(value == null ? '' : String(value).toLowerCase());
  }

  protected takeFilter(event: Event): void {
    this.filter.set((event.target as HTMLInputElement).value.toLowerCase());
  }

  protected choose(event: MatAutocompleteSelectedEvent): void {
    const option = event.option.value as AutocompleteOption;
    const value = String(option.value);
    this.lastBoundValue = value;
    this.form.control.setValue(value);
  }
}

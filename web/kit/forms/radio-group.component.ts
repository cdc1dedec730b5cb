import { ChangeDetectionStrategy, Component, type DoCheck, inject, input } from '@angular/core';
import { ReactiveFormsModule } from '@angular/forms';
import { MatRadioButton, MatRadioGroup } from '@angular/material/radio';
import { TranslatePipe } from '@ngx-translate/core';

import { KIT_LOGGER } from '../kit-ports';
import { HostFormControl } from './host-form-control';
import { markChangedByUser } from './mark-changed';

/** A choice of a `pel-radio-group`; `label` and `explanation` are translation keys. */
export interface RadioOption<T = unknown> {
  value: T;
  label: string;
  explanation?: string;
  /** The group's projected content is shown under this option. */
  additionalElement?: boolean;
}

/** Radio buttons with label blocks, bound to the host's form control. */
@Component({
  selector: 'pel-radio-group',
  imports: [ReactiveFormsModule, MatRadioGroup, MatRadioButton, TranslatePipe],
  template: `
    <mat-radio-group [formControl]="form.control">
      @for (option of options(); track $index) {
        <div class="option">
          <mat-radio-button [value]="option.value" />
          <div class="label-block" [class.disabled]="form.control.disabled" (click)="choose(option)">
            <div class="label">{{ option.label | translate }}</div>
            @if (option.explanation) {
              <div class="explanation">{{ option.explanation | translate }}</div>
            }
          </div>
        </div>
        @if (option.additionalElement) {
          <div class="additional"><ng-content /></div>
        }
      }
    </mat-radio-group>
  `,
  styleUrl: './label-block.scss',
  styles: `
    .option { display: flex; align-items: flex-start; }
    .additional { margin-left: 40px; }
  `,
  changeDetection: ChangeDetectionStrategy.Default,
})
export class RadioGroupComponent<T = unknown> implements DoCheck {
  readonly options = input<RadioOption<T>[]>([]);

  protected readonly form = new HostFormControl();
  private readonly log = inject(KIT_LOGGER)('PelRadioGroupComponent');

  ngDoCheck(): void {
    this.form.check();
  }

  protected choose(option: RadioOption<T>): void {
    const control = this.form.control;
    if (control.disabled) return;
    this.log.debug('Option chosen by its label', option.value);
    control.setValue(option.value);
    markChangedByUser(control);
  }
}

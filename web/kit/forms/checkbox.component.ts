import { ChangeDetectionStrategy, Component, type DoCheck, ElementRef, inject, input } from '@angular/core';
import { ReactiveFormsModule } from '@angular/forms';
import { MatCheckbox } from '@angular/material/checkbox';
import { TranslatePipe } from '@ngx-translate/core';

import { HostFormControl } from './host-form-control';
import { markChangedByUser } from './mark-changed';

/**
 * A checkbox with a label block. Bound to the host's form control, or, without one, showing
 * `checked`: the owner hears clicks on the host element and sets `checked` itself.
 */
@Component({
  selector: 'pel-checkbox',
  imports: [ReactiveFormsModule, MatCheckbox, TranslatePipe],
  template: `
    <mat-checkbox [formControl]="form.control" />
    <div class="label-block" [class.disabled]="form.control.disabled" (click)="toggle()">
      @if (label()) {
        <div class="label">{{ label() | translate }}</div>
      }
      @if (explanation()) {
        <div class="explanation">{{ explanation() | translate }}</div>
      }
      <ng-content />
    </div>
  `,
  styleUrl: './label-block.scss',
  styles: `
    :host { display: flex; align-items: flex-start; }
  `,
  changeDetection: ChangeDetectionStrategy.Default,
})
export class CheckboxComponent implements DoCheck {
  readonly label = input<string>();
  readonly explanation = input('');
  readonly checked = input<boolean>();

  protected readonly form = new HostFormControl();
  private readonly host: HTMLElement = inject(ElementRef).nativeElement;

  constructor() {
    if (!this.form.bound) this.form.control.setValue(false, { emitEvent: false });
  }

  ngDoCheck(): void {
    const checked = this.checked();
    if (!this.form.bound && checked !== undefined && this.form.control.value !== checked) {
      this.form.control.setValue(checked, { emitEvent: false });
      // A click and its reset can fall into one render, which then sees no change of the inner
      // checkbox's binding and leaves the box ticked; set the box itself.
      const box = this.host.querySelector<HTMLInputElement>('input[type=checkbox]');
      if (box) box.checked = checked;
    }
  }

  protected toggle(): void {
    const control = this.form.control;
    if (control.disabled) return;
    control.setValue(!control.value);
    markChangedByUser(control);
  }
}
